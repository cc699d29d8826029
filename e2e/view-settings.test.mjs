// View settings, fonts, themes and the colour picker in the real window with
// the DejaVu fonts installed: the font list and its proportional group, the
// warning before a proportional font, the limits of the metric controls,
// presets and custom colours, Reset, inserting a picked colour at one caret and at two carets,
// the picker from the keyboard, and all of it kept over a restart.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { By, Key } from "selenium-webdriver";
import { makeProfile, startEditor, until, waitFor } from "./harness.mjs";
import { isDeepStrictEqual } from "node:util";

const proportionalValue = '"DejaVu Sans", "MS Gothic", ui-monospace, monospace';
const defaultFamily = 'ui-monospace, "Cascadia Mono", Consolas, "MS Gothic", "Liberation Mono", monospace';

let profile;
let session;
const driver = () => session.driver;

async function start() {
  session = await startEditor(profile);
  // The labels stay empty until the start has applied the stored view settings (all three in one step).
  await waitFor(driver(), "return document.readyState === 'complete' && document.getElementById('font-scale-label')?.textContent.endsWith('%')");
}

/** The root variable as the page wrote it. */
function rootVariable(name) {
  return driver().executeScript("return document.documentElement.style.getPropertyValue(arguments[0]).trim()", name);
}

function text(id) {
  return driver().executeScript("return document.getElementById(arguments[0]).textContent", id);
}

function isShown(id) {
  return driver().executeScript("return !document.getElementById(arguments[0]).hidden", id);
}

/** A click as the user makes it; the toolbar may have scrolled the button out of view, so it is scrolled in first. */
async function click(id) {
  const element = await driver().findElement(By.id(id));
  await driver().executeScript("arguments[0].scrollIntoView({ block: 'nearest', inline: 'nearest' })", element);
  await element.click();
}

async function openPanel(button, panel) {
  if (!(await isShown(panel))) await click(button);
  await waitFor(driver(), "return !document.getElementById(arguments[0]).hidden", panel);
}

/** Picks the choice of a select by its label, as choosing it in the list does. */
function choose(selectId, label) {
  return driver().executeScript(
    `const select = document.getElementById(arguments[0]);
     const option = [...select.options].find((candidate) => candidate.textContent === arguments[1]);
     if (!option) return false;
     select.value = option.value;
     select.dispatchEvent(new Event("change", { bubbles: true }));
     return true;`,
    selectId,
    label,
  );
}

/** Clicks a step button until its label reads `wanted`, or until it stops changing. */
async function stepUntil(button, label, wanted) {
  for (let count = 0; count < 60 && (await text(label)) !== wanted; count += 1) await click(button);
  // One more press at the limit changes nothing.
  await click(button);
  assert.equal(await text(label), wanted);
}

before(async () => {
  profile = makeProfile();
  await start();
});

after(async () => {
  await session?.stop();
  profile?.remove();
});

describe("view settings, fonts and themes in the real window", () => {
  test("the font list puts DejaVu Sans Mono and the absent presets among the monospace fonts, DejaVu Sans and Serif below the rule", async () => {
    await openPanel("font-settings-button", "font-settings-panel");
    const labels = await waitFor(
      driver(),
      `const labels = [...document.getElementById("font-family-select").options].map((option) => option.textContent);
       return labels.includes("DejaVu Serif") ? labels : null;`,
    );
    const rule = labels.indexOf("━".repeat(20));
    assert.ok(rule > 0, JSON.stringify(labels));
    assert.deepEqual(labels.slice(rule + 1, rule + 3), ["⚠ Proportional fonts", "Not a normal code font: character widths vary"]);
    for (const name of ["System Mono", "DejaVu Sans Mono", "Cascadia Mono", "JetBrains Mono", "Fira Code", "MS Gothic"]) {
      const index = labels.indexOf(name);
      assert.ok(index >= 0 && index < rule, `${name} among the monospace fonts: ${JSON.stringify(labels)}`);
    }
    for (const name of ["DejaVu Sans", "DejaVu Serif"]) assert.ok(labels.indexOf(name) > rule + 2, `${name} below the rule`);
  });

  test("a proportional font asks first: Cancel and Escape keep the font, Apply sets it", async () => {
    await openPanel("font-settings-button", "font-settings-panel");
    const selected = () => driver().executeScript("const select = document.getElementById('font-family-select'); return select.selectedOptions[0]?.textContent");
    const initial = await selected();

    assert.equal(await choose("font-family-select", "DejaVu Sans"), true);
    await waitFor(driver(), "return !document.getElementById('non-monospace-font-modal').hidden");
    assert.equal(await text("non-monospace-font-title"), "Proportional font selected");
    assert.equal(await selected(), initial);
    await click("non-monospace-font-cancel");
    await waitFor(driver(), "return document.getElementById('non-monospace-font-modal').hidden");
    assert.equal(await rootVariable("--editor-font-family"), defaultFamily);

    await choose("font-family-select", "DejaVu Sans");
    await waitFor(driver(), "return !document.getElementById('non-monospace-font-modal').hidden");
    await driver().actions().sendKeys(Key.ESCAPE).perform();
    await waitFor(driver(), "return document.getElementById('non-monospace-font-modal').hidden");
    assert.equal(await rootVariable("--editor-font-family"), defaultFamily);
    assert.equal(await selected(), initial);

    await choose("font-family-select", "DejaVu Sans");
    await waitFor(driver(), "return !document.getElementById('non-monospace-font-modal').hidden");
    await click("non-monospace-font-apply");
    await waitFor(driver(), "return document.getElementById('non-monospace-font-modal').hidden");
    assert.equal(await rootVariable("--editor-font-family"), proportionalValue);
    assert.equal(await selected(), "DejaVu Sans");
  });

  test("font size stops at 50%, line height at 2.40, letter spacing at 4.0px", async () => {
    await stepUntil("font-decrease", "font-scale-label", "50%");
    assert.equal(await rootVariable("--editor-font-scale"), "0.5");
    await openPanel("line-height-button", "line-height-panel");
    await stepUntil("line-height-increase", "line-height-label", "2.40");
    assert.equal(await rootVariable("--editor-line-height"), "2.4");
    await openPanel("font-settings-button", "font-settings-panel");
    await stepUntil("letter-spacing-increase", "letter-spacing-label", "4.0px");
    assert.equal(await rootVariable("--editor-letter-spacing"), "4.0px");
  });

  test("Ash gives a light editor with dark tooltips; a typed colour shows Custom; #abc changes nothing; Reset is midnight", async () => {
    await openPanel("syntax-theme-button", "syntax-theme-panel");
    assert.equal(await choose("syntax-theme-preset-select", "Ash"), true);
    assert.equal(await rootVariable("--editor-bg-color"), "#D1D1D1");
    assert.equal(await rootVariable("--tooltip-bg"), "#1C2633");
    assert.equal(await rootVariable("--tooltip-text"), "#FFFFFF");
    const shownPreset = () =>
      driver().executeScript(`const select = document.getElementById("syntax-theme-preset-select");
        return { text: select.selectedOptions[0]?.textContent, customHidden: select.options[0].hidden }`);
    assert.deepEqual(await shownPreset(), { text: "Ash", customHidden: true });

    const field = await driver().findElement(By.css('.theme-color-row[data-theme-key="keyword"] .theme-color-code'));
    const storedKeyword = () => driver().executeScript("return JSON.parse(localStorage.getItem('editor.syntaxTheme')).keyword");
    await driver().executeScript("arguments[0].scrollIntoView({ block: 'nearest' })", field);
    // Emptied without a change event (clearing it by WebDriver would already enter an empty code), then typed.
    const typeCode = async (code) => {
      await driver().executeScript("arguments[0].value = ''", field);
      await field.sendKeys(code, Key.TAB);
    };
    await typeCode("#a0b1c2");
    assert.equal(await until(storedKeyword, (value) => value === "#A0B1C2"), "#A0B1C2");
    assert.equal(await rootVariable("--syntax-keyword"), "#A0B1C2");
    assert.deepEqual(await shownPreset(), { text: "Custom", customHidden: false });

    await typeCode("#abc");
    assert.equal(await until(() => field.getProperty("value"), (value) => value === "#A0B1C2"), "#A0B1C2");
    assert.equal(await storedKeyword(), "#A0B1C2");

    await click("syntax-theme-reset");
    assert.equal(await rootVariable("--editor-bg-color"), "#2B3440");
    assert.deepEqual(await shownPreset(), { text: "Midnight", customHidden: true });
    assert.equal(await choose("syntax-theme-preset-select", "Ash"), true);
  });

  test("the picker starts at #C4A527; #FF0000 moves its thumbs; Insert writes at both carets and one Ctrl+Z removes both", async () => {
    await click("new-file");
    await driver().findElement(By.css("#editor")).click();
    await waitFor(driver(), "return document.activeElement && /^(editor|input-line-editor)$/.test(document.activeElement.id)");
    await driver().actions().sendKeys("v = 1", Key.ENTER, "v = 2").perform();
    const documentText = async () => {
      await driver().actions().keyDown(Key.CONTROL).keyUp(Key.CONTROL).perform();
      return driver().executeScript("return document.getElementById('editor').value");
    };
    assert.equal(await until(documentText, (value) => value === "v = 1\nv = 2"), "v = 1\nv = 2");
    await driver().actions().keyDown(Key.CONTROL).sendKeys(Key.HOME).keyUp(Key.CONTROL).perform();
    await driver().actions().keyDown(Key.CONTROL).sendKeys("d").sendKeys("d").keyUp(Key.CONTROL).perform();
    await waitFor(driver(), "return document.querySelectorAll('#highlight-layer .multi-selection').length === 2");

    await openPanel("color-button", "color-panel");
    const picker = () =>
      driver().executeScript(`const style = (id) => document.getElementById(id).style;
        return { code: document.getElementById("color-value").value, hue: style("hue-thumb").left,
                 fieldLeft: style("color-field-thumb").left, fieldTop: style("color-field-thumb").top }`);
    assert.equal((await picker()).code, "#C4A527");
    const code = await driver().findElement(By.id("color-value"));
    await code.clear();
    await code.sendKeys("#FF0000");
    assert.deepEqual(await until(picker, (state) => state.hue === "0%"), { code: "#FF0000", hue: "0%", fieldLeft: "100%", fieldTop: "0%" });

    await click("insert-color");
    assert.equal(await until(documentText, (value) => value === "#FF0000 = 1\n#FF0000 = 2"), "#FF0000 = 1\n#FF0000 = 2");
    assert.equal(await isShown("color-panel"), false);
    await driver().actions().keyDown(Key.CONTROL).sendKeys("z").keyUp(Key.CONTROL).perform();
    assert.equal(await until(documentText, (value) => value === "v = 1\nv = 2"), "v = 1\nv = 2");
  });

  test("Insert at one caret writes the colour there and the keys typed next go on after it", async () => {
    await click("new-file");
    await driver().findElement(By.css("#editor")).click();
    await waitFor(driver(), "return document.activeElement && /^(editor|input-line-editor)$/.test(document.activeElement.id)");
    await driver().actions().sendKeys("c = ").perform();
    const tabText = () => driver().executeScript("return document.getElementById('input-line-editor').value");
    assert.equal(await until(tabText, (value) => value === "c = "), "c = ");
    await openPanel("color-button", "color-panel");
    const code = await driver().executeScript("return document.getElementById('color-value').value");
    await click("insert-color");
    assert.equal(await until(tabText, (value) => value === `c = ${code}`), `c = ${code}`);
    await driver().actions().sendKeys(";").perform();
    assert.equal(await until(tabText, (value) => value === `c = ${code};`), `c = ${code};`);
    assert.equal(await driver().executeScript("return document.activeElement.id"), "input-line-editor");
  });

  test("the weight list offers 300 to 700; the picker's field and strip are named and follow the keyboard", async () => {
    await openPanel("font-settings-button", "font-settings-panel");
    const weights = await driver().executeScript("return [...document.getElementById('font-weight-select').options].map((option) => option.textContent)");
    assert.deepEqual(weights, ["300 Light", "400 Regular", "500 Medium", "600 Semi Bold", "700 Bold"]);

    await openPanel("color-button", "color-panel");
    const code = await driver().findElement(By.id("color-value"));
    await code.clear();
    await code.sendKeys("#FF0000");
    const focused = () =>
      driver().executeScript(`const element = document.activeElement;
        return { id: element.id, role: element.getAttribute("role"), name: element.getAttribute("aria-label"),
                 value: element.getAttribute("aria-valuetext") ?? element.getAttribute("aria-valuenow"),
                 code: document.getElementById("color-value").value }`);
    // The keys reach the page through the window, so the state they lead to is waited for.
    const expectFocused = async (wanted) => assert.deepEqual(await until(focused, (value) => isDeepStrictEqual(value, wanted)), wanted);
    await driver().actions().sendKeys(Key.TAB).perform();
    await expectFocused({ id: "color-field", role: "slider", name: "Color saturation and brightness", value: "Saturation 100%, brightness 100%", code: "#FF0000" });
    await driver().actions().keyDown(Key.SHIFT).sendKeys(Key.ARROW_LEFT, Key.ARROW_DOWN, Key.ARROW_DOWN).keyUp(Key.SHIFT).perform();
    await expectFocused({ id: "color-field", role: "slider", name: "Color saturation and brightness", value: "Saturation 90%, brightness 80%", code: "#CC1414" });
    await driver().actions().sendKeys(Key.TAB, Key.END).perform();
    await expectFocused({ id: "hue-strip", role: "slider", name: "Hue", value: "360", code: "#CC1414" });
    await driver().actions().sendKeys(Key.PAGE_DOWN, Key.PAGE_DOWN, Key.PAGE_DOWN).perform();
    await expectFocused({ id: "hue-strip", role: "slider", name: "Hue", value: "330", code: "#CC1470" });
    assert.equal(await isShown("color-panel"), true);
    await click("color-button");

    await driver().executeScript("document.getElementById('distribution-settings-success-modal').hidden = false;");
    await click("distribution-settings-success-ok");
    assert.equal(await isShown("distribution-settings-success-modal"), false);
  });

  test("the font, the metrics and the theme are kept over a restart", async () => {
    await session.stop();
    await start();
    assert.deepEqual(
      [await text("font-scale-label"), await text("line-height-label"), await text("letter-spacing-label")],
      ["50%", "2.40", "4.0px"],
    );
    assert.equal(await rootVariable("--editor-font-family"), proportionalValue);
    assert.equal(await rootVariable("--editor-font-scale"), "0.5");
    assert.equal(await rootVariable("--editor-bg-color"), "#D1D1D1");
    assert.equal(
      await driver().executeScript("const select = document.getElementById('syntax-theme-preset-select'); return select.selectedOptions[0]?.textContent"),
      "Ash",
    );
  });
});
