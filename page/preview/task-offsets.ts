// The core rule `nebri_task_offsets`: every task check box learns the offset
// of its mark in the source text, so that ticking it can edit the source.
import type { MarkdownIt, StateCore } from "markdown-it";


const TASK_START = /^\[([ xX\u00a0])\][ \u00a0]/;

/** The start offset of every source line: 0 and the position after each line feed. */
export function lineStarts(text: string): number[] {
  const starts = [0];
  for (let index = text.indexOf("\n"); index >= 0; index = text.indexOf("\n", index + 1)) starts.push(index + 1);
  return starts;
}

function markTaskOffsets(state: StateCore): void {
  const starts = lineStarts(state.src);
  for (const token of state.tokens) {
    if (token.type !== "inline" || !token.map || !token.children) continue;
    const box = token.children.find((child) => child.type === "checkbox_input");
    if (!box) continue;
    const match = TASK_START.exec(token.content);
    const line = token.map[0];
    const lineStart = starts[line];
    let offset = -1;
    if (match && lineStart !== undefined) {
      const lineEnd = starts[line + 1] ?? state.src.length;
      const found = state.src.slice(lineStart, lineEnd).indexOf(match[0].slice(0, 3));
      if (found >= 0) offset = lineStart + found + 1;
    }
    if (offset >= 0) box.attrSet("data-markdown-task-offset", String(offset));
    else box.attrSet("disabled", "");
  }
}

/** Inserts the rule directly after the task-list plugin's `task_list`. */
export function taskOffsetsPlugin(md: MarkdownIt): void {
  md.core.ruler.after("task_list", "nebri_task_offsets", (state) => {
    markTaskOffsets(state);
  });
}
