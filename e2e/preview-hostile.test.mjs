// Hostile Markdown in the real window: a document of megabytes, twenty
// thousand equal headings and a formula nested ten thousand deep each end
// in their complete, right preview, and the window answers script calls
// while the preview is built. A long preview holds only the blocks near the
// screen: its end, a tree jump, a task tick far down and the position kept
// over a switch to the source all land where they should, and a tick while
// it is still built ends in the whole preview of the edited text. A long list
// inside a short one ends with all its items in place, in order.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { readUntil, sharedEditor, waitFor } from "./harness.mjs";
import { noteReferenceScript, openPreviewScript, previewInputs, previewStateScript, treeRowScript } from "./preview-input.mjs";

/** Calls into the page until the preview is shown; answers how many calls were answered while it was being built. */
async function answeredWhileBuilding(driver, input) {
  const state = previewStateScript(input);
  let whileBusy = 0;
  for (;;) {
    const { busy, shown } = await driver().executeScript(state);
    if (shown) return whileBusy;
    if (busy) whileBusy += 1;
  }
}

describe("hostile Markdown previews", { concurrency: false }, () => {
  const { driver, profile } = sharedEditor();

  for (const [input, builtInParts] of [
    [previewInputs.bigDocument(1e6), true],
    [previewInputs.manyHeadings(20000), true],
    [previewInputs.nestedFormula(10000), false],
  ]) {
    test(`the ${input.name} shows complete and right, and the window answers meanwhile`, async () => {
      const path = join(profile().home, input.file);
      writeFileSync(path, input.text);
      await driver().executeScript(openPreviewScript, path);
      const answered = await answeredWhileBuilding(driver, input);
      // A preview built in one piece holds the page: no call is answered until it is done.
      if (builtInParts) assert.ok(answered > 0, "no script call was answered while the preview was built");
      // The formula's error box is cheap; still the page answers at once after it.
      assert.equal(await driver().executeScript("return 1"), 1);
      // The tree holds the last heading: its row, scrolled to and clicked, brings the heading into the view (at the end, the document cannot scroll it to the top).
      const { number, text } = input.lastHeading;
      assert.equal(await waitFor(driver(), treeRowScript, number), text);
      await waitFor(driver(), `
        const heading = document.getElementById("markdown-heading-" + arguments[0]);
        const view = document.getElementById("markdown-document").getBoundingClientRect();
        const top = heading?.getBoundingClientRect().top;
        return top !== undefined && top >= view.top && top < view.bottom;`, number);
    });
  }

  test("a long preview scrolls to its end, jumps to a far heading, ticks a far task and keeps its place over the source", async () => {
    const input = previewInputs.bigDocument(1e6);
    const path = join(profile().home, "far.md");
    writeFileSync(path, input.text);
    await driver().executeScript(openPreviewScript, path);
    await readUntil(driver(), previewStateScript(input), (state) => state.shown);
    assert.ok(await driver().executeScript("return document.querySelectorAll('#markdown-document h2').length") < input.headings / 10);

    // Scrolled to the bottom, the article ends with the document's last block.
    await waitFor(driver(), `
      const doc = document.getElementById("markdown-document");
      doc.scrollTop = doc.scrollHeight;
      const blocks = [...doc.children].filter((child) => !child.classList.contains("markdown-block-spacer"));
      return blocks.at(-1)?.textContent === ${JSON.stringify(input.last)} && doc.scrollTop + doc.clientHeight >= doc.scrollHeight - 1;`);

    // A tree row far down puts its heading 18 px below the document's top.
    const farNumber = Math.floor(input.headings * 0.7);
    const far = `Section ${farNumber}`;
    assert.equal(await waitFor(driver(), treeRowScript, farNumber), far);
    const headingTop = `
      const doc = document.getElementById("markdown-document");
      const heading = [...doc.querySelectorAll("h2")].find((h) => h.textContent === arguments[0]);
      return heading ? heading.getBoundingClientRect().top - doc.getBoundingClientRect().top : null;`;
    const offset = await driver().executeScript(headingTop, far);
    assert.ok(offset !== null && Math.abs(offset - 18) < 2, `heading ${offset} px below the top`);

    // The first open task below it ticks its own line of the source.
    const task = await driver().executeScript(`
      const doc = document.getElementById("markdown-document");
      const heading = [...doc.querySelectorAll("h2")].find((h) => h.textContent === arguments[0]);
      const box = [...doc.querySelectorAll("input[type=checkbox]:not(:checked):not([disabled])")]
        .find((candidate) => candidate.getBoundingClientRect().top > heading.getBoundingClientRect().top);
      // A view kept over the edit would keep this mark: the box looked for below is one rendered anew.
      box.setAttribute("data-clicked", "");
      box.click();
      return { offset: Number(box.getAttribute("data-markdown-task-offset")), label: box.parentElement.textContent.trim() };`, far);
    // The preview of the edited text has the box at that offset ticked, with the same label: the mark on its own line changed.
    await waitFor(driver(), `
      const doc = document.getElementById("markdown-document");
      const box = doc.querySelector(\`input[data-markdown-task-offset="\${arguments[0]}"]\`);
      return !doc.hasAttribute("aria-busy") && box !== null && !box.hasAttribute("data-clicked") && box.checked && box.parentElement.textContent.trim() === arguments[1];`, task.offset, task.label);
    await waitFor(driver(), "return !document.getElementById('markdown-document').hasAttribute('aria-busy')");

    // To the source and back: the same heading at the same place.
    const before = await driver().executeScript(headingTop, far);
    // The toggle of the active tab: the other previews' tabs are open too.
    const toggle = "document.querySelector('.markdown-tab-shell:has(.tab[aria-selected=true]) .markdown-preview-button').click()";
    await driver().executeScript(toggle);
    await waitFor(driver(), "return document.getElementById('markdown-preview').hidden");
    await driver().executeScript(toggle);
    await waitFor(driver(), "return !document.getElementById('markdown-preview').hidden && !document.getElementById('markdown-document').hasAttribute('aria-busy')");
    // The blocks at the kept position are placed on the next frame.
    const after = await readUntil(driver(), headingTop, (offset) => offset !== null, far);
    assert.ok(after !== null && Math.abs(after - before) < 2, `heading at ${after} px, was ${before} px`);
  });

  test("a click on a far footnote's reference brings its note into view, at the top unless it is the last", async () => {
    const count = 3000;
    const input = previewInputs.manyNotes(count);
    const path = join(profile().home, input.file);
    writeFileSync(path, input.text);
    await driver().executeScript(openPreviewScript, path);
    await readUntil(driver(), previewStateScript(input), (state) => state.shown);
    // The 300th note ends the second part of the notes put in place, the last one the document.
    for (const number of [300, count]) {
      // Only the references near the view are placed: scrolled towards this one by the paragraphs between, it is clicked once placed.
      await waitFor(driver(), noteReferenceScript, number, true);
      // The note is in the view, 18 px below its top as a heading is scrolled to, once the notes below it are in place.
      await waitFor(driver(), `
        const doc = document.getElementById("markdown-document");
        const note = document.getElementById("footnote" + arguments[0]);
        if (!note?.isConnected) return null;
        const view = doc.getBoundingClientRect();
        const box = note.getBoundingClientRect();
        const inView = box.height > 0 && box.top >= view.top && box.bottom <= view.bottom;
        const atTop = Math.abs(box.top - view.top - 18) < 2;
        return inView && (atTop || arguments[0] === arguments[1]);`, number, count);
    }
  });

  test("twenty thousand footnotes are all put in place, in order, and the last one's links lead to and from it", async () => {
    const count = 20000;
    const input = previewInputs.manyNotes(count);
    const path = join(profile().home, "all-notes.md");
    writeFileSync(path, input.text);
    await driver().executeScript(openPreviewScript, path);
    await waitFor(driver(), `${previewStateScript(input)}`.replace("return { busy, shown };", "return shown && document.querySelector('.tab[aria-selected=true]')?.textContent.includes('all-notes.md');"));
    // A click on the last reference places the notes, a part a frame, down to the last.
    await waitFor(driver(), noteReferenceScript, count, true);
    await waitFor(driver(), `return ${input.lastPlaced};`);
    // Every note, in order, each once: the first note out of place is named.
    const wrong = await driver().executeScript(`
      const notes = [...document.querySelectorAll("#markdown-document ol.footnotes-list > li")];
      if (notes.length !== arguments[0]) return "notes: " + notes.length;
      const index = notes.findIndex((note, index) => note.id !== "footnote" + (index + 1) || !note.textContent.startsWith("The note number " + (index + 1) + " with emphasis."));
      return index < 0 ? null : "note " + (index + 1) + ": " + notes[index].id + " " + notes[index].textContent;`, count);
    assert.equal(wrong, null);
    // The last note's back-reference brings its reference into the view, and that reference the note.
    const inView = `
      const element = document.getElementById(arguments[0]);
      const view = document.getElementById("markdown-document").getBoundingClientRect();
      const box = element?.isConnected ? element.getBoundingClientRect() : null;
      return box !== null && box.top >= view.top && box.top < view.bottom;`;
    await driver().executeScript("document.querySelector(`#footnote${arguments[0]} .footnote-backref`).click();", count);
    await waitFor(driver(), inView, `footnote-ref${count}`);
    await driver().executeScript("document.querySelector(`.footnote-ref a[data-markdown-fragment='footnote${arguments[0]}']`).click();", count);
    await waitFor(driver(), inView, `footnote${count}`);
  });

  test("a list of three thousand items inside a short one is all put in place, in order", async () => {
    // Thirty parts: enough to place most of the list a part at a time, few enough that a
    // loaded machine lays them out well within a wait (each frame lays out the list so far).
    const count = 3000;
    const input = previewInputs.nestedList(count);
    const path = join(profile().home, input.file);
    writeFileSync(path, input.text);
    await driver().executeScript(openPreviewScript, path);
    // Shown once its last item is in place: the parts come a frame each after the build.
    await readUntil(driver(), previewStateScript(input), (state) => state.shown);
    // Every item, in order, each once, in the one item of the outer list: the first out of place is named.
    const wrong = await driver().executeScript(`
      const outer = [...document.querySelectorAll("#markdown-document > ul > li")];
      if (outer.length !== 1 || outer[0].firstChild.textContent.trim() !== "a") return "outer items: " + outer.map((item) => item.firstChild.textContent).join();
      const items = [...outer[0].querySelectorAll(":scope > ul > li")];
      if (items.length !== arguments[0]) return "items: " + items.length;
      const index = items.findIndex((item, index) => item.textContent !== "item " + (index + 1));
      return index < 0 ? null : "item " + (index + 1) + ": " + items[index].textContent;`, count);
    assert.equal(wrong, null);
  });

  test("a task ticked while a long preview is still built gives the preview of the edited text, complete", async () => {
    const input = previewInputs.bigDocument(1e6);
    const path = join(profile().home, "ticked.md");
    writeFileSync(path, input.text);
    await driver().executeScript(openPreviewScript, path);
    // The first box shows before the build is done: ticked then, its edit overtakes the build.
    const task = await waitFor(driver(), `
      const modal = document.getElementById("large-file-modal");
      if (modal && !modal.hidden) document.getElementById("large-file-full").click();
      // The preview shows this file (the last test's stays until its tab is shown).
      if (!document.querySelector(".tab[aria-selected=true]")?.textContent.includes("ticked.md")) return null;
      const doc = document.getElementById("markdown-document");
      const box = doc.querySelector("input[type=checkbox]:not(:checked):not([disabled])");
      if (!box) return null;
      const busy = doc.getAttribute("aria-busy") === "true";
      box.click();
      return { offset: Number(box.getAttribute("data-markdown-task-offset")), busy };`);
    await waitFor(driver(), `
      const doc = document.getElementById("markdown-document");
      const box = doc.querySelector(\`input[data-markdown-task-offset="\${arguments[0]}"]\`);
      return !doc.hasAttribute("aria-busy") && box?.checked === true;`, task.offset);
    // The edited text's preview is whole: its end, and the last heading's row in the tree.
    await waitFor(driver(), `
      const doc = document.getElementById("markdown-document");
      doc.scrollTop = doc.scrollHeight;
      const blocks = [...doc.children].filter((child) => !child.classList.contains("markdown-block-spacer"));
      return blocks.at(-1)?.textContent === ${JSON.stringify(input.last)};`);
    assert.equal(await waitFor(driver(), treeRowScript, input.lastHeading.number), input.lastHeading.text);
    // Seen busy, the tick did overtake the build (a fast machine may have finished it first).
    if (!task.busy) console.log("the build was done before the tick");
  });
});
