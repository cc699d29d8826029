// The entries of the font list: the choices before the installed fonts are
// known, and the list built from the preset and installed names once they are.
import { DEFAULT_FONT_FAMILY } from "../../ui";
import { fontChoiceValue } from "./font-family";

/** A group marker of the proportional fonts: the rule, the header and the note, all disabled. */
export type FontGroupPart = "rule" | "header" | "note";

export type FontChoice = { label: string; value: string; group?: FontGroupPart };

export const initialFontChoices: readonly FontChoice[] = [
  { label: "System Mono", value: 'ui-monospace, "Cascadia Mono", Consolas, "Liberation Mono", monospace' },
  { label: "Cascadia Mono", value: '"Cascadia Mono", Consolas, monospace' },
  { label: "Consolas", value: 'Consolas, "Liberation Mono", monospace' },
  { label: "Courier New", value: '"Courier New", monospace' },
  { label: "MS Gothic", value: '"MS Gothic", monospace' },
];

/** Offered first after a load, whether installed or not. */
export const presetFontNames: readonly string[] = [
  "Cascadia Mono",
  "Consolas",
  "Courier New",
  "JetBrains Mono",
  "Fira Code",
  "Source Code Pro",
  "Noto Sans Mono",
  "MS Gothic",
];

export const FONT_GROUP_RULE = "\u2501".repeat(20);

/** The preset names, then the installed ones; blank names and later case-insensitive repeats dropped. */
export function fontNameList(installed: readonly string[]): string[] {
  const seen = new Set<string>();
  const names: string[] = [];
  for (const raw of [...presetFontNames, ...installed]) {
    const name = raw.trim();
    const folded = name.toLowerCase();
    if (name === "" || seen.has(folded)) continue;
    seen.add(folded);
    names.push(name);
  }
  return names;
}

/**
 * "System Mono", then every monospace name in list order, then (when any
 * failed the test) the rule, the header and the note of the proportional
 * group and the proportional names in list order. Group markers carry no
 * text of their own: the page writes it in the interface language.
 */
export function buildFontChoices(installed: readonly string[], isMonospace: (value: string) => boolean, current: string): FontChoice[] {
  const monospace: FontChoice[] = [];
  const proportional: FontChoice[] = [];
  for (const name of fontNameList(installed)) {
    const value = fontChoiceValue(name, current);
    (isMonospace(value) ? monospace : proportional).push({ label: name, value });
  }
  const choices: FontChoice[] = [{ label: "System Mono", value: DEFAULT_FONT_FAMILY }, ...monospace];
  if (proportional.length > 0) {
    choices.push(
      { label: FONT_GROUP_RULE, value: "", group: "rule" },
      { label: "", value: "", group: "header" },
      { label: "", value: "", group: "note" },
      ...proportional,
    );
  }
  return choices;
}
