// The format button's size follows its fields. The button contains its own
// size, so the row count written on every key lays out and paints the button
// alone; only when the fields really grow or shrink is the size written again
// and the bar laid out around it.
import { el } from "../ui";

/** The size the button is given for fields of this size: written only when it differs. */
export function writeFieldsSize(button: HTMLElement, width: number, height: number): void {
  for (const [name, value] of [
    ["--format-fields-width", `${width}px`],
    ["--format-fields-height", `${height}px`],
  ] as const) {
    if (button.style.getPropertyValue(name) !== value) button.style.setProperty(name, value);
  }
}

/**
 * Sizes the format button from its fields after each layout that resized
 * them (before that frame is painted), and until the returned stop is called.
 */
export function followFormatFieldsSize(): () => void {
  // A page without layout (a test's document) has nothing to measure.
  if (typeof ResizeObserver === "undefined") return () => {};
  const button = el("format-status-button");
  const observer = new ResizeObserver((entries) => {
    const size = entries.at(-1)?.borderBoxSize[0];
    if (size) writeFieldsSize(button, size.inlineSize, size.blockSize);
  });
  observer.observe(el("format-status-fields"));
  return () => observer.disconnect();
}
