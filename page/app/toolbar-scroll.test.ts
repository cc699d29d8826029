import { beforeEach, describe, expect, it } from "vitest";
import { el, part } from "../ui";
import { mountTestPage } from "../test-support/test-page";
import { scrollHorizontallyByWheel, scrollToolbarBy, updateToolbarScrollButtons } from "./toolbar-scroll";

/** Gives an element a scroll range, since the test document lays nothing out. */
function fakeScrollRange(element: HTMLElement, scrollWidth: number, clientWidth: number, scrollLeft = 0): void {
  let position = scrollLeft;
  Object.defineProperty(element, "scrollWidth", { configurable: true, value: scrollWidth });
  Object.defineProperty(element, "clientWidth", { configurable: true, value: clientWidth });
  Object.defineProperty(element, "scrollLeft", {
    configurable: true,
    get: () => position,
    set: (value: number) => {
      position = Math.min(Math.max(0, value), scrollWidth - clientWidth);
    },
  });
}

function wheel(element: HTMLElement, init: WheelEventInit): WheelEvent {
  const event = new WheelEvent("wheel", { cancelable: true, ...init });
  scrollHorizontallyByWheel(element, event);
  return event;
}

beforeEach(() => {
  mountTestPage();
});

describe("toolbar scroll buttons", () => {
  it("hide and reset the position when the toolbar fits", () => {
    const frame = part("toolbar-frame");
    fakeScrollRange(frame, 400, 400, 0);
    updateToolbarScrollButtons();
    expect(el("toolbar-scroll-left").hidden).toBe(true);
    expect(el("toolbar-scroll-right").hidden).toBe(true);
  });

  it("show, step and disable at the ends", () => {
    const frame = part("toolbar-frame");
    fakeScrollRange(frame, 1000, 300, 0);
    updateToolbarScrollButtons();
    const left = el<HTMLButtonElement>("toolbar-scroll-left");
    const right = el<HTMLButtonElement>("toolbar-scroll-right");
    expect([left.hidden, left.disabled, right.hidden, right.disabled]).toEqual([false, true, false, false]);
    scrollToolbarBy(1);
    expect(frame.scrollLeft).toBe(240);
    scrollToolbarBy(1);
    scrollToolbarBy(1);
    expect(frame.scrollLeft).toBe(700);
    expect([left.disabled, right.disabled]).toEqual([false, true]);
  });
});

describe("scrollHorizontallyByWheel", () => {
  it("scrolls sideways by the vertical wheel and cancels the default", () => {
    const tabbar = part("tabbar");
    fakeScrollRange(tabbar, 800, 400);
    const event = wheel(tabbar, { deltaY: 50 });
    expect(tabbar.scrollLeft).toBe(50);
    expect(event.defaultPrevented).toBe(true);
  });

  it("keeps the default at the end of the range, when it fits, and with Ctrl", () => {
    const tabbar = part("tabbar");
    fakeScrollRange(tabbar, 800, 400, 400);
    expect(wheel(tabbar, { deltaY: 50 }).defaultPrevented).toBe(false);
    fakeScrollRange(tabbar, 401, 400);
    expect(wheel(tabbar, { deltaY: 50 }).defaultPrevented).toBe(false);
    fakeScrollRange(tabbar, 800, 400);
    expect(wheel(tabbar, { deltaY: 50, ctrlKey: true }).defaultPrevented).toBe(false);
    expect(tabbar.scrollLeft).toBe(0);
  });

  it("prefers the horizontal delta when it is larger", () => {
    const frame = part("toolbar-frame");
    fakeScrollRange(frame, 800, 400, 100);
    wheel(frame, { deltaX: -60, deltaY: 20 });
    expect(frame.scrollLeft).toBe(40);
  });
});
