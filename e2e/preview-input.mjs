// Hostile Markdown for the preview, and a page script that opens a file
// and tells, at each call, whether its preview is shown and right; shared by
// the tests and the benchmark of the preview's bounded work.

const MB = 1000 * 1000;

/** About `bytes` of sections, paragraphs, lists, code and some math; ends with a known paragraph. */
function bigDocument(bytes = 10 * MB) {
  const lines = [];
  let length = 0;
  let sections = 0;
  for (let index = 0; length < bytes; index += 1) {
    let block;
    if (index % 25 === 0) {
      sections += 1;
      block = `## Section ${sections}`;
    } else if (index % 23 === 0) block = `- [ ] task ${index}\n- item with \`code ${index}\`\n- [x] done ${index}`;
    else if (index % 19 === 0) block = `\`\`\`js\nconst value${index} = compute(${index}, "text");\n\`\`\``;
    else if (index % 47 === 0) block = `Math $a_{${index}} + b^2 = \\frac{${index}}{2}$ in a line.`;
    else block = `Paragraph ${index} with **bold**, _emphasis_, \`code\`, a [link](https://example.com/${index}) and [a section](#section-${index % 90}).`;
    lines.push(block, "");
    length += block.length + 2;
  }
  lines.push("The end of the big document.", "");
  const text = lines.join("\n");
  return {
    name: `${(text.length / MB).toFixed(1)} MB document`,
    file: "big.md",
    text,
    headings: sections,
    lastHeading: { number: sections, text: `Section ${sections}` },
    // The preview holds only the blocks near the screen: the first one, at the top.
    shown: `doc.querySelector("h2")?.textContent === "Section 1"`,
    last: "The end of the big document.",
  };
}

/** `count` equal headings, one a line: every slug after the first is numbered. */
function manyHeadings(count = 20000) {
  const text = "## Step\n".repeat(count);
  return {
    name: `${count.toLocaleString("en")} headings`,
    file: "headings.md",
    text,
    headings: count,
    lastHeading: { number: count, text: "Step" },
    shown: `doc.querySelector("h2")?.id === "markdown-heading-1"`,
    last: "Step",
  };
}

/** One display formula of `depth` nested fractions: shown as an error box with its source. */
function nestedFormula(depth = 10000) {
  const formula = `${"\\frac{1}{".repeat(depth)}x${"}".repeat(depth)}`;
  return {
    name: `formula of ${depth.toLocaleString("en")} nested fractions`,
    file: "formula.md",
    text: `# Formula\n\n$$\n${formula}\n$$\n`,
    headings: 1,
    lastHeading: { number: 1, text: "Formula" },
    shown: `(() => {
      const box = doc.querySelector(".katex-error");
      return box !== null && box.textContent.trim() === ${JSON.stringify(formula)} && doc.querySelector(".katex-html") === null;
    })()`,
  };
}

/** A heading, a paragraph per note that refers to it, and `count` notes: one notes section at the end. */
function manyNotes(count = 20000) {
  const references = Array.from({ length: count }, (_, index) => `Text with a note[^n${index + 1}].`);
  const notes = Array.from({ length: count }, (_, index) => `[^n${index + 1}]: The note number ${index + 1} with *emphasis*.`);
  return {
    name: `${count.toLocaleString("en")} footnotes`,
    file: "notes.md",
    text: `# Notes\n\n${references.join("\n\n")}\n\n${notes.join("\n\n")}\n`,
    headings: 1,
    lastHeading: { number: 1, text: "Notes" },
    shown: `doc.querySelector("h1")?.textContent === "Notes"`,
    notes: count,
    /** A page script: clicks the last note's reference, once placed (`noteReferenceScript`), which shows the note. */
    revealLast: `document.querySelector('#markdown-document .footnote-ref a:not(.footnote-anchor)[data-markdown-fragment="footnote${count}"]').click();`,
    /** Whether the last note is in the article. */
    lastPlaced: `document.getElementById("footnote${count}")?.isConnected === true`,
  };
}

/** A page script's test: the last element child of what `path` reaches from the article reads `text` (the end of a long block is in place). */
const lastReads = (path, text) => `doc${path}?.lastElementChild?.textContent === ${JSON.stringify(text)}`;

const itemLines = (count, indent, from = 1) => Array.from({ length: count }, (_, index) => `${indent}- item ${from + index}`).join("\n");

/** A short list whose one item holds a list of `count` items. */
function nestedList(count = 50000) {
  return {
    name: `list of ${count.toLocaleString("en")} items inside a short list`,
    file: "nested-list.md",
    text: `# Nested\n\n- a\n${itemLines(count, "  ")}\n`,
    headings: 1,
    lastHeading: { number: 1, text: "Nested" },
    items: count,
    shown: lastReads(`.querySelector("ul ul")`, `item ${count}`),
  };
}

/** A list of `outer` items, each holding a list of `inner` items. */
function deepList(outer = 3, inner = 20000) {
  const items = Array.from({ length: outer }, (_, index) => `- part ${index + 1}\n${itemLines(inner, "  ", index * inner + 1)}`);
  return {
    name: `list of ${outer} items holding ${inner.toLocaleString("en")} items each`,
    file: "deep-list.md",
    text: `# Deep\n\n${items.join("\n")}\n`,
    headings: 1,
    lastHeading: { number: 1, text: "Deep" },
    shown: lastReads(`.querySelector("ul")?.lastElementChild?.querySelector("ul")`, `item ${outer * inner}`),
  };
}

/** A block quote holding a list of `count` items. */
function quotedList(count = 50000) {
  return {
    name: `block quote holding a list of ${count.toLocaleString("en")} items`,
    file: "quoted-list.md",
    text: `# Quoted\n\n${itemLines(count, "> ")}\n`,
    headings: 1,
    lastHeading: { number: 1, text: "Quoted" },
    shown: lastReads(`.querySelector("blockquote ul")`, `item ${count}`),
  };
}

/** A block quote of `count` headings, each with a line of text after it. */
function quotedHeadings(count = 20000) {
  const lines = Array.from({ length: count }, (_, index) => `> ## Heading ${index + 1}\n> Text under heading ${index + 1}.`);
  return {
    name: `block quote of ${count.toLocaleString("en")} headings with text`,
    file: "quoted-headings.md",
    text: `${lines.join("\n>\n")}\n`,
    headings: count,
    lastHeading: { number: count, text: `Heading ${count}` },
    shown: lastReads(`.querySelector("blockquote")`, `Text under heading ${count}.`),
  };
}

/** `count` headings with a paragraph after each. */
function headingsWithText(count = 20000) {
  const lines = Array.from({ length: count }, (_, index) => `## Heading ${index + 1}\n\nText under heading ${index + 1}.`);
  return {
    name: `${count.toLocaleString("en")} headings with text`,
    file: "headings-text.md",
    text: `${lines.join("\n\n")}\n`,
    headings: count,
    lastHeading: { number: count, text: `Heading ${count}` },
    shown: `doc.querySelector("h2")?.id === "markdown-heading-1"`,
  };
}

/** A fenced code block of about `bytes` characters, in a language the preview highlights (or none). */
function bigFence(bytes = 5 * MB, language = "js") {
  const line = 'const value = compute(1234, "text"); // a line of code';
  const count = Math.ceil(bytes / (line.length + 1));
  const code = Array.from({ length: count }, () => line).join("\n");
  return {
    name: `${(bytes / MB).toFixed(0)} MB fenced code block${language ? ` in ${language}` : ""}`,
    file: `fence-${language || "plain"}.md`,
    text: `# Code\n\n\`\`\`${language}\n${code}\n\`\`\`\n`,
    headings: 1,
    lastHeading: { number: 1, text: "Code" },
    // Highlighted, the code ends with its last comment and a line break; plain, with a text.
    shown: language
      ? `doc.querySelector("code")?.lastChild?.previousSibling?.textContent === "// a line of code"`
      : `doc.querySelector("code")?.textContent.length === ${code.length + 1}`,
  };
}

/** A list item holding a table of `rows` rows. */
function tableInList(rows = 20000) {
  const lines = Array.from({ length: rows }, (_, index) => `  | ${index + 1} | row ${index + 1} |`);
  return {
    name: `table of ${rows.toLocaleString("en")} rows inside a list`,
    file: "table-list.md",
    text: `# Table\n\n- a table:\n\n  | n | text |\n  |---|---|\n${lines.join("\n")}\n`,
    headings: 1,
    lastHeading: { number: 1, text: "Table" },
    shown: lastReads(`.querySelector("li tbody")?.lastElementChild`, `row ${rows}`),
  };
}

/** `count` formulas: display formulas, one a block, or inline ones, one a line of one paragraph. */
function manyFormulas(count = 10000, display = true) {
  const formula = (index) => `\\frac{a_{${index}}}{b^2} + \\sqrt{${index}}`;
  const lines = Array.from({ length: count }, (_, index) => (display ? `$$\n${formula(index + 1)}\n$$` : `Formula $${formula(index + 1)}$ here.`));
  return {
    name: `${count.toLocaleString("en")} ${display ? "display formulas" : "inline formulas in one paragraph"}`,
    file: display ? "formulas.md" : "inline-formulas.md",
    text: `# Formulas\n\n${lines.join(display ? "\n\n" : "\n")}\n`,
    headings: 1,
    lastHeading: { number: 1, text: "Formulas" },
    // Inline, the paragraph's last formula is in place; as blocks, the build is done.
    shown: display
      ? `doc.querySelector("h1")?.textContent === "Formulas"`
      : `doc.querySelector("h1 + p")?.lastElementChild?.textContent.includes(${JSON.stringify(`\\sqrt{${count}}`)}) === true`,
  };
}

export const previewInputs = {
  bigDocument,
  manyHeadings,
  nestedFormula,
  manyNotes,
  nestedList,
  deepList,
  quotedList,
  quotedHeadings,
  headingsWithText,
  bigFence,
  tableInList,
  manyFormulas,
};

/**
 * A page script (arguments: a note's number, counted from 1, and whether to
 * click): true once the reference to that note is placed, and clicked if
 * asked; until then false, with the view scrolled towards it by the
 * paragraphs between (only the references near the view are placed).
 */
export const noteReferenceScript = `
  const doc = document.getElementById("markdown-document");
  const references = [...doc.querySelectorAll(".footnote-ref a:not(.footnote-anchor)")];
  const number = (link) => Number(link.getAttribute("data-markdown-fragment").replace("footnote", ""));
  const hit = references.find((link) => number(link) === arguments[0]);
  if (hit) {
    if (arguments[1]) hit.click();
    return true;
  }
  if (references.length < 2) doc.scrollTop -= doc.clientHeight;
  else {
    const step = references[1].getBoundingClientRect().top - references[0].getBoundingClientRect().top;
    doc.scrollTop += (arguments[0] - number(references.at(-1))) * step;
  }
  return false;`;

/**
 * A page script (executeScript, argument: the input's path) that opens the
 * file as a second launch does and answers at once; the large-file prompt
 * is answered with the full mode by `previewStateScript`.
 */
export const openPreviewScript = `
  const path = arguments[0];
  setTimeout(() => document.dispatchEvent(new CustomEvent("nebri:call", { detail: JSON.stringify({ id: Math.floor(Math.random() * 1e9),
    command: "shell:event|emit", args: { event: "open-files", payload: { paths: [path] } } }) })), 0);
  return true;`;

/**
 * A page script: { busy, shown } for the input: whether the preview is
 * still being built, and whether it is complete and right (its first
 * screen, the contents tree shown).
 */
export function previewStateScript(input) {
  return `
    const modal = document.getElementById("large-file-modal");
    if (modal && !modal.hidden) document.getElementById("large-file-full").click();
    const doc = document.getElementById("markdown-document");
    const busy = doc.getAttribute("aria-busy") === "true";
    const shown = !busy && !document.getElementById("markdown-outline").hidden && (${input.shown});
    return { busy, shown };`;
}

/**
 * A page script (argument: a heading's number, counted from 1): the text of
 * the contents tree's row for that heading, clicked, once the tree has drawn
 * it; until then null, with the tree scrolled towards it by the rows between
 * (the tree draws only the rows near its view, as a user scrolling it sees them).
 */
export const treeRowScript = `
  const tree = document.getElementById("markdown-outline");
  const links = [...tree.querySelectorAll(".markdown-outline-link")];
  const number = (link) => Number(link.getAttribute("aria-controls").replace("markdown-heading-", ""));
  const hit = links.find((link) => number(link) === arguments[0]);
  if (hit) {
    hit.click();
    return hit.textContent;
  }
  if (links.length > 0) {
    const rowHeight = links[0].parentElement.getBoundingClientRect().height;
    const first = number(links[0]);
    const last = number(links.at(-1));
    tree.scrollTop += (arguments[0] < first ? arguments[0] - first : arguments[0] - last) * rowHeight;
  }
  return null;`;
