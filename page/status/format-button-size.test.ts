import { afterEach, describe, expect, it, vi } from "vitest";
import { followFormatFieldsSize, writeFieldsSize } from "./format-button-size";
import { el } from "../ui";
import { mountViewTestPage } from "../test-support/view-test-page";

type Sized = { borderBoxSize: { inlineSize: number; blockSize: number }[] };

describe("the format button's size", () => {
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  it("follows every resize of its fields and writes nothing for an equal size", () => {
    mountViewTestPage();
    let report: (entries: Sized[]) => void = () => {};
    const observed: Element[] = [];
    const disconnect = vi.fn();
    vi.stubGlobal(
      "ResizeObserver",
      class {
        constructor(callback: (entries: Sized[]) => void) {
          report = callback;
        }
        observe(target: Element): void {
          observed.push(target);
        }
        disconnect = disconnect;
      },
    );
    const stop = followFormatFieldsSize();
    const button = el("format-status-button");
    expect(observed).toEqual([el("format-status-fields")]);
    const writes = vi.spyOn(button.style, "setProperty");
    const size = (inlineSize: number, blockSize: number): Sized => ({ borderBoxSize: [{ inlineSize, blockSize }] });
    // Of a burst of reports, the last one is the size the fields ended at.
    report([size(120, 16), size(141.5, 17)]);
    expect([button.style.getPropertyValue("--format-fields-width"), button.style.getPropertyValue("--format-fields-height")]).toEqual([
      "141.5px",
      "17px",
    ]);
    expect(writes).toHaveBeenCalledTimes(2);
    report([size(141.5, 17)]);
    expect(writes).toHaveBeenCalledTimes(2);
    report([size(150, 17)]);
    expect(writes).toHaveBeenCalledTimes(3);
    expect(button.style.getPropertyValue("--format-fields-width")).toBe("150px");
    stop();
    expect(disconnect).toHaveBeenCalled();
  });

  it("writes a size only where it differs", () => {
    const button = document.createElement("button");
    writeFieldsSize(button, 10, 20);
    const writes = vi.spyOn(button.style, "setProperty");
    writeFieldsSize(button, 10, 21);
    expect(writes.mock.calls).toEqual([["--format-fields-height", "21px"]]);
  });
});
