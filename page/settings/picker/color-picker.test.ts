// The colour picker on the real template.
import { beforeEach, expect, test } from "vitest";
import { el } from "../../ui";
import { mountTestPage } from "../../test-support/test-page";
import { getPickedColor, pickerAfterKey, renderColorPicker, setPickedColor, wireColorNumberFields, wireColorPickerKeys } from "./color-picker";

const value = (id: string) => el<HTMLInputElement>(id).value;

function typeChannel(id: string, text: string): void {
  el<HTMLInputElement>(id).value = text;
  el(id).dispatchEvent(new Event("input"));
}

beforeEach(() => {
  mountTestPage();
  wireColorNumberFields();
  wireColorPickerKeys();
});

function press(id: string, key: string, shiftKey = false): KeyboardEvent {
  const event = new KeyboardEvent("keydown", { key, shiftKey, bubbles: true, cancelable: true });
  el(id).dispatchEvent(event);
  return event;
}

test("starts at hue 48, saturation 80 %, value 77 %: #C4A527", () => {
  renderColorPicker();
  expect(getPickedColor()).toBe("#C4A527");
  expect([value("color-value"), value("color-red"), value("color-green"), value("color-blue")]).toEqual(["#C4A527", "196", "165", "39"]);
  // hsl(48, 100%, 50%), as the style reads it back.
  expect(el("color-field").style.background).toContain("linear-gradient(to right, rgb(255, 255, 255), rgb(255, 204, 0))");
  expect(el("hue-thumb").style.left).toBe(`${(48 / 360) * 100}%`);
  expect([el("color-field-thumb").style.left, el("color-field-thumb").style.top]).toEqual(["80%", "23%"]);
});

test("#FF0000 moves the hue thumb to 0 % and the field thumb to the top right", () => {
  setPickedColor("#FF0000");
  expect(el("hue-thumb").style.left).toBe("0%");
  expect([el("color-field-thumb").style.left, el("color-field-thumb").style.top]).toEqual(["100%", "0%"]);
  expect(value("color-value")).toBe("#FF0000");
});

test.each(["#12345", "red", ""])("%j changes nothing", (text) => {
  setPickedColor("#A0B1C2");
  setPickedColor(text);
  expect(getPickedColor()).toBe("#A0B1C2");
});

test("the channel fields are limited to 0..255; an empty one changes nothing", () => {
  setPickedColor("#000000");
  typeChannel("color-red", "300");
  expect(getPickedColor()).toBe("#FF0000");
  typeChannel("color-blue", "128");
  expect(getPickedColor()).toBe("#FF0080");
  typeChannel("color-green", "");
  expect(getPickedColor()).toBe("#FF0080");
});

const start = { hue: 48, saturation: 80, value: 77 };
test.each([
  ["field", "ArrowRight", false, { saturation: 81, value: 77 }],
  ["field", "ArrowLeft", true, { saturation: 70, value: 77 }],
  ["field", "ArrowUp", false, { saturation: 80, value: 78 }],
  ["field", "ArrowDown", true, { saturation: 80, value: 67 }],
  ["field", "PageUp", false, { saturation: 80, value: 87 }],
  ["field", "Home", false, { saturation: 0 }],
  ["field", "End", false, { saturation: 100 }],
  ["hue", "ArrowRight", false, { hue: 49 }],
  ["hue", "ArrowDown", true, { hue: 38 }],
  ["hue", "PageDown", false, { hue: 38 }],
  ["hue", "Home", false, { hue: 0 }],
  ["hue", "End", false, { hue: 360 }],
  ["field", "a", false, null],
  ["hue", "Enter", false, null],
] as const)("on the %s, %s (Shift %s) gives %j", (surface, key, shift, change) => {
  expect(pickerAfterKey(surface, key, shift, start)).toEqual(change);
});

test("keys stop at the ends of each range", () => {
  expect(pickerAfterKey("field", "ArrowRight", true, { hue: 0, saturation: 95, value: 100 })).toEqual({ saturation: 100, value: 100 });
  expect(pickerAfterKey("field", "ArrowUp", true, { hue: 0, saturation: 95, value: 100 })).toEqual({ saturation: 95, value: 100 });
  expect(pickerAfterKey("hue", "ArrowLeft", false, { hue: 0, saturation: 0, value: 0 })).toEqual({ hue: 0 });
});

test("the field and the strip follow the keys, redraw, and tell assistive technology their values", () => {
  setPickedColor("#FF0000");
  expect(press("hue-strip", "ArrowRight", true).defaultPrevented).toBe(true);
  expect(getPickedColor()).toBe("#FF2A00");
  expect(el("hue-strip").getAttribute("aria-valuenow")).toBe("10");
  press("color-field", "ArrowDown", true);
  press("color-field", "ArrowLeft", true);
  expect(value("color-value")).toBe(getPickedColor());
  expect(el("color-field").getAttribute("aria-valuetext")).toBe("Saturation 90%, brightness 90%");
  expect(press("color-field", "Tab").defaultPrevented).toBe(false);
});
