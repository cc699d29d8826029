import { afterEach, describe, expect, it } from "vitest";
import { placeholderNames, settingsState } from "../ui";
import { uiLanguages } from "../settings";
import { formatStatusText, statusTexts, type StatusTextKey } from "./status-texts";

const keys = Object.keys(statusTexts.en) as StatusTextKey[];
const languages = uiLanguages.map((language) => language.code);

afterEach(() => {
  settingsState.uiLanguage = "en";
});

describe("status texts", () => {
  it("has ten keys", () => {
    expect(keys).toHaveLength(10);
  });

  it.each(languages)("%s has every key with the English placeholders, translated", (code) => {
    const record = statusTexts[code];
    expect(Object.keys(record).sort()).toEqual([...keys].sort());
    for (const key of keys) {
      expect(placeholderNames(record[key]).sort(), `${code}.${key}`).toEqual(placeholderNames(statusTexts.en[key]).sort());
      expect(record[key], `${code}.${key}`).not.toMatch(/[<>]|^\s*$/);
    }
    if (code !== "en") {
      const copied = keys.filter((key) => record[key] === statusTexts.en[key]);
      expect(copied.length, `${code} copies ${copied.join(", ")}`).toBeLessThan(3);
    }
  });
});

describe("formatStatusText", () => {
  it.each([
    ["en", "rowsChars", { rows: 2, chars: 3 }, "2 rows / 3 chars"],
    ["en", "rowsCharsLight", { rows: 1, chars: 0, mode: "Light mode" }, "1 rows / 0 chars / Light mode"],
    ["en", "errors", { rows: "3 / 10" }, "Syntax errors: 3 / 10"],
    ["ja", "rowsChars", { rows: 2, chars: 3 }, "2 行 / 3 文字"],
    ["de", "noFileSelected", {}, "Keine Datei ausgewählt"],
    // Placeholders without a value stay; inserted values are not scanned again.
    ["en", "rowsChars", { rows: "{chars}" }, "{chars} rows / {chars} chars"],
    ["en", "checkingFiles", { count: "$&" }, "Checking $& files."],
    ["en", "unknownKey", { rows: 1 }, "unknownKey"],
  ] as const)("%s %s with %o gives %s", (code, key, values, text) => {
    settingsState.uiLanguage = code;
    expect(formatStatusText(key, values)).toBe(text);
  });

  it("fills every occurrence of a name", () => {
    const record = statusTexts.en as Record<string, string>;
    record.twice = "{n} and {n}";
    try {
      expect(formatStatusText("twice", { n: 4 })).toBe("4 and 4");
    } finally {
      delete record.twice;
    }
  });

  it("falls back to English for a key the language lacks", () => {
    const record = statusTexts.fr as Partial<Record<StatusTextKey, string>>;
    const kept = record.button;
    delete record.button;
    settingsState.uiLanguage = "fr";
    try {
      expect(formatStatusText("button", {})).toBe("Syntax check");
      expect(formatStatusText("noErrors", {})).toBe("0 erreur");
    } finally {
      record.button = kept;
    }
  });
});
