import { describe, expect, it } from "vitest";
import { checkCssText, findCssDeclarations } from "./css-checks";
import { lineLookupOf } from "./positions";

function marks(line: string): Array<[string, string]> {
  const text = `x\n${line}\n`;
  return checkCssText(text, lineLookupOf(text)).map((found) => [text.slice(found.start, found.end), found.message]);
}

describe("the page's CSS checks", () => {
  it.each([
    ["a:hover {", []],
    ["color: #12345;", [["#12345", "Invalid color code."]]],
    ["color: #12ab; border-color: #A1B2C3D4;", []],
    ["background: url(#icon);", []],
    ["background: url( #icon) #zz;", [["#zz", "Invalid color code."]]],
    ["margin: 0 10;", [["10", "Length value needs a unit."]]],
    ["padding: 4px -2 1.5em 0.0;", [["-2", "Length value needs a unit."]]],
    ["line-height: 2;", []],
    ["width: calc(100% - );", [["calc(100% - )", "calc() is missing a value."]]],
    ["color: RGB(1, , 3);", [["RGB(1, ,", "Color function has an empty value."]]],
    ["a { top: 5; left: 0 }", [["5", "Length value needs a unit."]]],
  ])("%s", (line, expected) => {
    expect(marks(line)).toEqual(expected);
  });

  it("marks errors of source css at offsets of the line", () => {
    const text = "a {\n  margin: 0 10;\n}";
    expect(checkCssText(text, lineLookupOf(text))).toEqual([
      { start: 16, end: 18, className: "lsp-diagnostic lsp-diagnostic-error", severity: 1, message: "Length value needs a unit.", source: "css" },
    ]);
  });

  it("finds a declaration's value and where it starts", () => {
    expect(findCssDeclarations("  margin: 0 10; color:red")).toEqual([
      { property: "margin", value: "0 10", valueOffset: 10 },
      { property: "color", value: "red", valueOffset: 22 },
    ]);
  });
});
