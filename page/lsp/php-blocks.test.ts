import { describe, expect, it } from "vitest";
import { blankPhpBlocks } from "./php-blocks";

describe("blankPhpBlocks", () => {
  it.each([
    ["a one-line echo tag in an attribute", "/w/a.html", '<a href="<?= $url_x ?>">', '<a href="null         ">'],
    ["a block over lines, blank lines kept", "/w/a.htm", "<p>\n<?php\n\n  echo 1;\n?>\n</p>", "<p>\nnull \n\n         \n  \n</p>"],
    ["a first line shorter than null", "/w/a.html", "<?\n?>", "nu\n  "],
    ["an unclosed block", "/w/a.html", "<p><?php echo 1;", "<p><?php echo 1;"],
    ["a PHP file itself", "/w/a.php", "<?= $x ?>", "<?= $x ?>"],
    ["capital letters", "/w/A.HTML", "<?PHP x ?>", "null      "],
  ])("%s", (_name, path, text, sent) => {
    const blanked = blankPhpBlocks(path, text);
    expect(blanked).toBe(sent);
    expect(blanked.length).toBe(text.length);
  });

  it("turns a 13-character echo tag into null and nine spaces", () => {
    expect(blankPhpBlocks("/w/a.html", "<?= $name; ?>")).toBe("null" + " ".repeat(9));
  });
});
