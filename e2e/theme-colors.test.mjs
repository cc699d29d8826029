// Theme colours reach what shows them in the real window: a highlighted row
// (one drawn before the change and one drawn after it, far below), the line
// numbers and the minimap, for a typed colour and for a preset; the root
// keeps the variables for reading.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { makeProfile, startEditor, waitFor } from "./harness.mjs";

const lineCount = 3000;
let profile;
let session;
const driver = () => session.driver;

before(async () => {
  profile = makeProfile();
  const work = join(profile.root, "work");
  mkdirSync(work);
  const lines = Array.from({ length: lineCount }, (_, index) => `const value${index + 1} = ${index + 1};`);
  writeFileSync(join(work, "colors.js"), `${lines.join("\n")}\n`);
  session = await startEditor(profile, { args: [join(work, "colors.js")] });
  await waitFor(driver(), "return document.querySelector('#highlight-layer .hljs-keyword') && document.querySelector('#minimap-track .minimap-line') || null");
});

after(async () => {
  await session?.stop();
  profile?.remove();
});

function rgb(hex) {
  const [red, green, blue] = [1, 3, 5].map((start) => parseInt(hex.slice(start, start + 2), 16));
  return `rgb(${red}, ${green}, ${blue})`;
}

/** What the user sees in each place, as computed colours. */
function shownColors(line = 1) {
  return driver().executeScript(
    `const style = (selector, property = "color") => { const node = document.querySelector(selector); return node ? getComputedStyle(node)[property] : null; };
     const minimapColor = getComputedStyle(document.getElementById("minimap")).getPropertyValue("--minimap-rendered-text-color").trim();
     return {
       keyword: style('#highlight-layer .syntax-line[data-line="${line}"] .hljs-keyword'),
       number: style('#highlight-layer .syntax-line[data-line="${line}"] .hljs-number'),
       gutter: style("#line-numbers .line-number"),
       minimapBackground: style(".minimap", "backgroundColor"),
       minimapLine: style("#minimap-track .minimap-line"),
       minimapColor,
       rootKeyword: getComputedStyle(document.documentElement).getPropertyValue("--syntax-keyword").trim(),
     };`,
  );
}

async function typeThemeColor(key, code) {
  const field = await driver().findElement(By.css(`.theme-color-row[data-theme-key="${key}"] .theme-color-code`));
  await driver().executeScript("arguments[0].scrollIntoView({ block: 'nearest' }); arguments[0].value = ''", field);
  await field.sendKeys(code, Key.TAB);
}

describe("theme colours in the real window", () => {
  test("typed colours reach a highlighted row, one drawn later far below, the line numbers and the minimap", async () => {
    const before = await shownColors();
    await driver().executeScript("document.getElementById('syntax-theme-button').click()");
    await waitFor(driver(), "return !document.getElementById('syntax-theme-panel').hidden");
    await typeThemeColor("keyword", "#A0B1C2");
    await typeThemeColor("rowNumber", "#123456");
    await typeThemeColor("minimapBackground", "#102030");
    await typeThemeColor("minimapText", "#00FF00");
    await waitFor(driver(), "return getComputedStyle(document.querySelector('.minimap')).backgroundColor === 'rgb(16, 32, 48)' || null");
    const after = await shownColors();
    assert.equal(after.keyword, rgb("#A0B1C2"));
    assert.equal(after.number, before.number, "a colour that did not change stays");
    assert.equal(after.gutter, rgb("#123456"));
    assert.equal(after.minimapBackground, rgb("#102030"));
    assert.notEqual(after.minimapLine, before.minimapLine);
    assert.equal(after.minimapLine, rgb(after.minimapColor), "the minimap rows show the colour made for its scale");
    assert.equal(after.rootKeyword, "#A0B1C2");

    // Rows drawn after the change, near the end of the file, read the same colours.
    await driver().executeScript("const scroller = document.getElementById('editor-scroller'); scroller.scrollTop = scroller.scrollHeight");
    await waitFor(driver(), `return document.querySelector('#highlight-layer .syntax-line[data-line="${lineCount}"] .hljs-keyword') || null`);
    assert.equal((await shownColors(lineCount)).keyword, rgb("#A0B1C2"));
  });

  test("a preset reaches the same places", async () => {
    await driver().executeScript(
      `const select = document.getElementById("syntax-theme-preset-select");
       select.value = "ash";
       select.dispatchEvent(new Event("change", { bubbles: true }));`,
    );
    await waitFor(driver(), "return getComputedStyle(document.querySelector('.minimap')).backgroundColor === 'rgb(209, 209, 209)' || null");
    const shown = await shownColors(lineCount);
    // Ash's keyword, row number and minimap background.
    assert.deepEqual([shown.keyword, shown.gutter, shown.minimapBackground], ["#96737F", "#7D7D7D", "#D1D1D1"].map(rgb));
    assert.equal(shown.minimapLine, rgb(shown.minimapColor));
  });
});
