// PHP blocks inside an HTML file are blanked before the HTML server sees
// them, keeping every offset, so its positions fit the unchanged tab text.
import { getFileExtension } from "../editor";

const phpBlock = /<\?(?:php|=)?[\s\S]*?\?>/gi;

function blankBlock(block: string): string {
  let first = true;
  return block
    .split("\n")
    .map((line) => {
      if (line === "") return "";
      if (first) {
        first = false;
        return "null".slice(0, line.length).padEnd(line.length, " ");
      }
      return " ".repeat(line.length);
    })
    .join("\n");
}

/** The text to send: for .html and .htm every closed PHP block made "null" and spaces. */
export function blankPhpBlocks(path: string | null, text: string): string {
  const extension = getFileExtension(path);
  if (extension !== "html" && extension !== "htm") return text;
  return text.replace(phpBlock, blankBlock);
}
