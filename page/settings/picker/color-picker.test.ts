// The colour picker on the real template.
import { beforeEach, expect, test } from "vitest";
import { el } from "../../ui";
import { mountTestPage } from "../../editor/test-page";
import { getPickedColor, renderColorPicker, setPickedColor, wireColorNumberFields } from "./color-picker";

const value = (id: string) => el<HTMLInputElement>(id).value;

function typeChannel(id: string, text: string): void {
  el<HTMLInputElement>(id).value = text;
  el(id).dispatchEvent(new Event("input"));
}

beforeEach(() => {
  mountTestPage();
  wireColorNumberFields();
});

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
