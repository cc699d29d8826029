// The colour picker: hue, saturation and value as its state, drawn as the
// saturation and value field, the hue strip, the preview, the code field and
// the red, green and blue fields.
import { formatRgbHex, hsvToRgb, parseHexColor, rgbToHsv } from "../../editor";
import { el } from "../../ui";

/** Hue in degrees (0..360), saturation and value in percent (0..100); it starts as #C4A527. */
const picker = { hue: 48, saturation: 80, value: 77 };

function clamp(value: number, low: number, high: number): number {
  return Math.min(high, Math.max(low, value));
}

function pickedRgb() {
  return hsvToRgb(picker.hue, picker.saturation / 100, picker.value / 100);
}

export function getPickedColor(): string {
  return formatRgbHex(pickedRgb());
}

export function renderColorPicker(): void {
  const color = pickedRgb();
  const code = formatRgbHex(color);
  el("color-field").style.background =
    `linear-gradient(to top, #000000, transparent), linear-gradient(to right, #ffffff, hsl(${picker.hue}, 100%, 50%))`;
  const fieldThumb = el("color-field-thumb").style;
  fieldThumb.left = `${picker.saturation}%`;
  fieldThumb.top = `${100 - picker.value}%`;
  el("color-preview").style.background = code;
  el<HTMLInputElement>("color-value").value = code;
  el("hue-thumb").style.left = `${(picker.hue / 360) * 100}%`;
  const field = el("color-field");
  field.setAttribute("aria-valuenow", String(Math.round(picker.saturation)));
  field.setAttribute("aria-valuetext", `Saturation ${Math.round(picker.saturation)}%, brightness ${Math.round(picker.value)}%`);
  el("hue-strip").setAttribute("aria-valuenow", String(Math.round(picker.hue)));
  el<HTMLInputElement>("color-red").value = String(Math.round(color.red));
  el<HTMLInputElement>("color-green").value = String(Math.round(color.green));
  el<HTMLInputElement>("color-blue").value = String(Math.round(color.blue));
}

/** A colour code that does not parse changes nothing. */
export function setPickedColor(text: string): void {
  const color = parseHexColor(text);
  if (!color) return;
  const { hue, saturation, value } = rgbToHsv(color);
  picker.hue = hue;
  picker.saturation = saturation * 100;
  picker.value = value * 100;
  renderColorPicker();
}

/** The red, green and blue fields, each limited to 0..255; an empty field changes nothing. */
function setPickedColorFromRgbInputs(): void {
  const channels = ["color-red", "color-green", "color-blue"].map((id) => el<HTMLInputElement>(id).value);
  if (channels.some((value) => value.trim() === "")) return;
  const [red, green, blue] = channels.map((value) => clamp(Number(value), 0, 255));
  if ([red, green, blue].some((value) => Number.isNaN(value))) return;
  setPickedColor(formatRgbHex({ red: red!, green: green!, blue: blue! }));
}

export function pickSaturationValue(event: PointerEvent): void {
  const rect = el("color-field").getBoundingClientRect();
  if (rect.width <= 0 || rect.height <= 0) return;
  picker.saturation = clamp(((event.clientX - rect.left) / rect.width) * 100, 0, 100);
  picker.value = clamp(100 - ((event.clientY - rect.top) / rect.height) * 100, 0, 100);
  renderColorPicker();
}

export function pickHue(event: PointerEvent): void {
  const rect = el("hue-strip").getBoundingClientRect();
  if (rect.width <= 0) return;
  picker.hue = clamp(((event.clientX - rect.left) / rect.width) * 360, 0, 360);
  renderColorPicker();
}

type PickerSurface = "field" | "hue";
type PickerChange = Partial<Record<keyof typeof picker, number>>;

/**
 * The picker's state after a key on the field or the strip, or null for a key
 * it does not use. Arrows move by 1 (10 with Shift), Page Up and Page Down by
 * 10; on the field left and right change the saturation, up and down the
 * brightness; Home and End go to the ends of the range.
 */
export function pickerAfterKey(surface: PickerSurface, key: string, shift: boolean, state: typeof picker): PickerChange | null {
  const step = shift ? 10 : 1;
  const moves: Record<string, [along: number, across: number]> = {
    ArrowRight: [step, 0],
    ArrowLeft: [-step, 0],
    ArrowUp: [0, step],
    ArrowDown: [0, -step],
    PageUp: [0, 10],
    PageDown: [0, -10],
  };
  if (surface === "hue") {
    if (key === "Home") return { hue: 0 };
    if (key === "End") return { hue: 360 };
    const move = moves[key];
    return move ? { hue: clamp(state.hue + move[0] + move[1], 0, 360) } : null;
  }
  if (key === "Home") return { saturation: 0 };
  if (key === "End") return { saturation: 100 };
  const move = moves[key];
  if (!move) return null;
  return { saturation: clamp(state.saturation + move[0], 0, 100), value: clamp(state.value + move[1], 0, 100) };
}

/** The field and the strip follow the arrow keys as they follow the pointer. */
export function wireColorPickerKeys(): void {
  for (const [id, surface] of [["color-field", "field"], ["hue-strip", "hue"]] as const) {
    el(id).addEventListener("keydown", (event) => {
      const change = pickerAfterKey(surface, event.key, event.shiftKey, picker);
      if (!change) return;
      event.preventDefault();
      Object.assign(picker, change);
      renderColorPicker();
    });
  }
}

export function wireColorNumberFields(): void {
  for (const id of ["color-red", "color-green", "color-blue"]) {
    el(id).addEventListener("input", () => setPickedColorFromRgbInputs());
  }
}
