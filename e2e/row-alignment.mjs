// A script text that checks the drawn rows against their line numbers and
// against what the text area holds.

/**
 * Script text: the number of rows on screen when every one of them sits
 * beside its line number with the same top and height, the drawn rows and
 * the space around them are as tall as the text area's content, and (with
 * `wrapped`) some row on screen is wrapped; else null.
 */
export const rowsAligned = (wrapped = true) => `
  const editor = document.getElementById("editor");
  const scroller = document.getElementById("editor-scroller");
  const view = scroller.getBoundingClientRect();
  const layer = document.getElementById("highlight-layer");
  const drawn = [...layer.children];
  const rows = drawn.filter((row) => {
    const box = row.getBoundingClientRect();
    return box.bottom > view.top && box.top < view.bottom;
  });
  if (rows.length === 0) return null;
  const off = rows.filter((row) => {
    const number = document.querySelector('#line-numbers > [data-line="' + row.dataset.line + '"]');
    if (!number) return true;
    const a = row.getBoundingClientRect();
    const b = number.getBoundingClientRect();
    return Math.abs(a.top - b.top) > 0.5 || Math.abs(a.height - b.height) > 0.5;
  });
  const style = getComputedStyle(editor);
  const content = scroller.scrollHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
  const space = (name) => parseFloat(layer.style.getPropertyValue(name)) || 0;
  const drawnHeight = drawn.reduce((sum, row) => sum + row.getBoundingClientRect().height, 0);
  const total = space("--rows-before") + drawnHeight + space("--rows-after");
  const wrapped = rows.some((row) => row.getBoundingClientRect().height > 1.5 * parseFloat(style.lineHeight));
  return off.length === 0 && Math.abs(total - content) < 1 && (wrapped || ${!wrapped}) ? rows.length : null;`;

export const ALIGNED = rowsAligned();
