// Documents rendered in the real window: one drawn row per line, grammar
// classes from the file's extension, and file text that looks like markup
// never becomes markup.
import { test } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { makeProfile, startEditor, waitFor } from "./harness.mjs";

const rowsScript = `
  const layer = document.getElementById("highlight-layer");
  const rows = [...layer.children];
  const text = document.getElementById("editor").value;
  // The empty editor (no tab yet) also draws one row: wait for the file's text.
  return text !== "" && rows.length === text.split("\\n").length ? {
    rows: rows.length,
    allSyntaxLines: rows.every((row) => row.matches("span.syntax-line")),
    strays: [...layer.querySelectorAll("*")].filter((element) => element.tagName !== "SPAN").map((element) => element.tagName),
    keywordRows: rows.map((row, index) => [...row.querySelectorAll(".hljs-keyword")].map((span) => index + ":" + span.textContent)).flat(),
    texts: rows.map((row) => row.textContent),
    lines: text.split("\\n"),
  } : null;`;

test("a Rust file renders one syntax line per line with its keywords", async () => {
  const profile = makeProfile();
  const file = join(profile.home, "main.rs");
  writeFileSync(file, "fn main() {\n    let x = 1;\n}\n");
  const { driver, stop } = await startEditor(profile, { args: [file] });
  try {
    const result = await waitFor(driver, rowsScript);
    assert.equal(result.rows, 4);
    assert.equal(result.allSyntaxLines, true);
    assert.deepEqual(result.strays, []);
    assert.ok(result.keywordRows.includes("0:fn"), JSON.stringify(result.keywordRows));
    assert.ok(result.keywordRows.includes("1:let"), JSON.stringify(result.keywordRows));
  } finally {
    await stop();
    profile.remove();
  }
});

test("file text that looks like markup stays text", async () => {
  const profile = makeProfile();
  const file = join(profile.home, "notes.txt");
  const lines = ['<img src=x onerror="window.__owned=1">', "<script>window.__owned=2</script>", "&amp; &lt;b&gt;"];
  writeFileSync(file, lines.join("\n"));
  const { driver, stop } = await startEditor(profile, { args: [file] });
  try {
    const result = await waitFor(driver, rowsScript);
    assert.deepEqual(result.strays, []);
    assert.deepEqual(result.texts, lines);
    assert.equal(await driver.executeScript("return window.__owned === undefined"), true);
  } finally {
    await stop();
    profile.remove();
  }
});
