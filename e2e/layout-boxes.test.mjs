// What a person sees in a 1280 px wide window, read from the laid-out boxes
// and the painted pixels: the status bar's path stops short of the syntax
// check, the settings menu's choices fit their boxes and stand out from
// them in German too, task items show a check box without a bullet, and a
// long file's minimap shows rows early while its highlighting still runs.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { invokeInPage, makeProfile, startEditor, waitFor } from "./harness.mjs";
import { decodePng, paintedContrast } from "./screen-pixels.mjs";

let profile;
let session;
const driver = () => session.driver;

before(async () => {
  profile = makeProfile();
  session = await startEditor(profile, { waitForStart: true });
  await driver().manage().window().setRect({ width: 1280, height: 760 });
  await waitFor(driver(), "return window.innerWidth === 1280 ? true : null");
});

after(async () => {
  await session?.stop();
  profile?.remove();
});

async function openFile(path) {
  await invokeInPage(driver(), "shell:event|emit_to", { target: "main", event: "open-files", payload: { paths: [path] } });
  await waitFor(driver(), "return document.getElementById('file-path').textContent === arguments[0]", path);
}

const rectOf = (selector) =>
  driver().executeScript(
    `const box = document.querySelector(arguments[0]).getBoundingClientRect();
     return { left: box.left, right: box.right, top: box.top, bottom: box.bottom, width: box.width, height: box.height };`,
    selector,
  );

/** A file deep enough in the profile's home that the status bar cannot show its whole path. */
function fileInLongFolder(name, text) {
  const folder = join(profile.home, "a-rather-long-folder-name-for-the-project/with-several-levels/and-more-levels-below-it/src/components");
  mkdirSync(folder, { recursive: true });
  const path = join(folder, name);
  writeFileSync(path, text);
  return path;
}

describe("boxes of the real window", () => {
  test("a long file's minimap shows rows early in its highlighting, not after it", async () => {
    const path = fileInLongFolder("big.js", Array.from({ length: 40000 }, (_, row) => `const value${row} = compute(${row}, "text ${row}"); // row ${row}`).join("\n"));
    // One sample per frame from before the file is asked for, until the test stops it.
    await driver().executeScript(`
      window.__frames = [];
      window.__sampling = true;
      const shows = (selector) => document.querySelector(selector)?.textContent.startsWith("const value1 ") ?? false;
      const sample = () => {
        window.__frames.push({
          text: shows('#highlight-layer [data-line="2"]'),
          minimap: shows('#minimap-track .minimap-line[data-line="2"]'),
          highlighting: document.querySelector(".editor-area").dataset.deferredHighlight === "true",
        });
        if (window.__sampling && window.__frames.length < 5000) requestAnimationFrame(sample);
      };
      requestAnimationFrame(sample);`);
    await openFile(path);
    // Sampled until the highlighting has started and ended again.
    await waitFor(
      driver(),
      `const frames = window.__frames;
       const on = frames.findIndex((frame) => frame.highlighting);
       return (on >= 0 && frames.slice(on).some((frame) => !frame.highlighting)) || frames.length >= 5000;`,
    );
    const frames = await driver().executeScript("window.__sampling = false; return window.__frames;");
    const textFrame = frames.findIndex((frame) => frame.text);
    const minimapFrame = frames.findIndex((frame) => frame.minimap);
    const highlightStart = frames.findIndex((frame) => frame.highlighting);
    const highlightEnd = highlightStart < 0 ? -1 : frames.findIndex((frame, index) => index > highlightStart && !frame.highlighting);
    const summary = `text in frame ${textFrame}, minimap rows in frame ${minimapFrame}, highlighting in frames ${highlightStart} to ${highlightEnd} of ${frames.length}`;
    assert.ok(textFrame >= 0, `the text was drawn while the frames were sampled; ${summary}`);
    assert.ok(highlightStart >= 0 && highlightEnd > highlightStart, `the highlighting was seen to run and end; ${summary}`);
    // Counted in frames, not time: the file is long enough that the scan runs
    // over many frames, and the rows must come in the first half of them, so
    // rows that only come once the scan is done are told apart clearly.
    const scanFrames = highlightEnd - textFrame;
    assert.ok(scanFrames >= 20, `the highlighting ran on for many frames after the text; ${summary}`);
    assert.ok(minimapFrame >= 0 && minimapFrame - textFrame <= scanFrames / 2, `the minimap rows came early in the highlighting; ${summary}`);
  });

  test("the status bar's long path is cut short before the syntax check, which stays in the middle", async () => {
    await openFile(fileInLongFolder("short.js", "const value = 1;\n"));
    const boxes = await driver().executeScript(`
      const box = (id) => document.getElementById(id).getBoundingClientRect();
      const path = document.getElementById("file-path");
      return { path: box("file-path"), group: document.querySelector(".syntax-check-group").getBoundingClientRect(),
               format: box("format-status-button"), cut: path.scrollWidth > path.clientWidth, width: innerWidth };`);
    assert.ok(boxes.cut, "the path is longer than its box");
    assert.ok(boxes.path.right <= boxes.group.left, `path ends at ${boxes.path.right}, the check starts at ${boxes.group.left}`);
    assert.ok(boxes.group.right <= boxes.format.left, `the check ends at ${boxes.group.right}, the format button starts at ${boxes.format.left}`);
    const middle = (boxes.group.left + boxes.group.right) / 2;
    assert.ok(Math.abs(middle - boxes.width / 2) <= 1, `the check is centred at ${middle} of ${boxes.width}`);
  });

  test("in German the settings menu's choices fit their boxes and stand out from them by at least 4.5:1", async () => {
    await driver().executeScript("document.getElementById('language-button').click();");
    await driver().executeScript("document.querySelector(\".language-menu-item[data-language='de']\").click();");
    await driver().executeScript("document.getElementById('app-settings-button').click();");
    await waitFor(driver(), "return !document.getElementById('app-settings-menu').hidden && document.getElementById('line-wrap-label').textContent === 'Lange Zeilen'");
    const selects = await driver().executeScript(`
      const context = document.createElement("canvas").getContext("2d");
      return [...document.querySelectorAll("#app-settings-menu select")].map((select) => {
        const style = getComputedStyle(select);
        context.font = [style.fontStyle, style.fontWeight, style.fontSize, style.fontFamily].join(" ");
        const room = select.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
        const widest = Math.max(...[...select.options].map((option) => context.measureText(option.textContent).width));
        const box = select.getBoundingClientRect();
        return { id: select.id, room, widest, shown: select.selectedOptions[0].textContent,
                 text: { left: box.left + parseFloat(style.paddingLeft), top: box.top + 3, width: room, height: box.height - 6 },
                 right: box.right };
      });`);
    assert.equal(selects.length, 5);
    const width = await driver().executeScript("return innerWidth;");
    const image = decodePng(await driver().takeScreenshot());
    for (const select of selects) {
      assert.ok(select.widest <= select.room, `${select.id}: the longest choice needs ${select.widest} px, the box has ${select.room}`);
      assert.ok(select.right <= width, `${select.id} ends at ${select.right}, beyond the window`);
      const painted = paintedContrast(image, select.text);
      assert.ok(painted.contrast >= 4.5, `${select.id} ("${select.shown}"): ${JSON.stringify(painted)}`);
    }
    await driver().executeScript("document.getElementById('app-settings-button').click();");
    await driver().executeScript("document.getElementById('language-button').click();");
    await driver().executeScript("document.querySelector(\".language-menu-item[data-language='en']\").click();");
  });

  test("task items in the preview show their check box in the bullet's place; other items keep the bullet", async () => {
    const path = join(profile.home, "tasks.md");
    writeFileSync(path, "# Tasks\n\n- [ ] first task\n- [x] second task\n- plain item\n");
    await openFile(path);
    await waitFor(driver(), "return document.querySelectorAll('#markdown-document li').length === 3");
    const items = await driver().executeScript(`
      return [...document.querySelectorAll("#markdown-document li")].map((item) => {
        const box = item.querySelector("input[type=checkbox]")?.getBoundingClientRect();
        const list = item.parentElement.getBoundingClientRect();
        return { marker: getComputedStyle(item).listStyleType, box: box ? { left: box.left, right: box.right } : null,
                 list: list.left, content: item.getBoundingClientRect().left };
      });`);
    assert.deepEqual(items.map((item) => item.marker), ["none", "none", "disc"]);
    for (const item of items.slice(0, 2)) {
      assert.ok(item.box.left >= item.list && item.box.right <= item.content + 4, `check box at ${JSON.stringify(item)}`);
    }
  });
});
