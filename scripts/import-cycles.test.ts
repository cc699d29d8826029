// @vitest-environment node
// The import-graph check run on small page trees: each tree is one shape the
// check must refuse or let through.
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";

const script = join(import.meta.dirname, "import-cycles.mjs");
const made: string[] = [];

/** Writes `files` (paths under page/) into a fresh folder and runs the check there. */
function check(files: Record<string, string>): { status: number | null; output: string } {
  const root = mkdtempSync(join(tmpdir(), "import-graph-"));
  made.push(root);
  for (const [path, text] of Object.entries(files)) {
    const file = join(root, "page", path);
    mkdirSync(dirname(file), { recursive: true });
    writeFileSync(file, text);
  }
  const run = spawnSync(process.execPath, [script, "--check", "--root", root], { encoding: "utf8" });
  return { status: run.status, output: run.stdout + run.stderr };
}

afterEach(() => {
  for (const root of made.splice(0)) rmSync(root, { recursive: true, force: true });
});

// Two folders: `a` with a surface and an inner module, `b` that uses it.
const base = {
  "main.ts": 'import { y } from "./b";\nconsole.log(y);\n',
  "a/index.ts": 'export { x } from "./x";\n',
  "a/x.ts": "export const x = 1;\n",
  "b/index.ts": 'export { y } from "./y";\n',
  "b/y.ts": 'import { x } from "../a";\nexport const y = x + 1;\n',
};

/** The base with an editor whose view, tools and editing modules `files` fill in. */
function editorWith(files: Record<string, string>): Record<string, string> {
  return {
    "editor/index.ts": 'export { v } from "./view/v";\n',
    "editor/view/v.ts": "export const v = 1;\nexport type V = number;\n",
    ...files,
  };
}

describe("import-cycles --check", () => {
  it.each([
    ["imports that go through each surface", {}],
    ["a cycle of type-only imports inside a folder", {
      "a/x.ts": 'import type { Z } from "./z";\nexport const x = 1;\nexport type X = Z;\n',
      "a/z.ts": 'import type { X } from "./x";\nexport type Z = X | number;\n',
    }],
    ["a test that reaches into another folder", { "b/y.test.ts": 'import { x } from "../a/x";\nconsole.log(x);\n' }],
    ["a test helper that reaches into a folder", { "test-support/mount.ts": 'export { x } from "../a/x";\n' }],
    ["a layout module that imports the model", editorWith({
      "editor/model/m.ts": "export const m = 1;\n",
      "editor/layout/l.ts": 'import { m } from "../model/m";\nexport const l = m;\n',
    })],
    ["a tool that imports only the view's types", editorWith({
      "editor/tools/t.ts": 'import type { V } from "../view/v";\nexport const t: V = 2;\n',
    })],
    ["an index.ts that imports another folder for its own use", {
      "b/index.ts": 'import { x } from "../a";\nexport { y } from "./y";\nexport const z = x;\n',
    }],
  ])("passes %s", (_, change) => {
    const run = check({ ...base, ...change });
    expect(run.output).toContain("imports past another folder's index.ts: none");
    expect(run.status).toBe(0);
  });

  it.each([
    ["an import past another folder's index.ts", { "b/y.ts": 'import { x } from "../a/x";\nexport const y = x + 1;\n' }, "page/b/y.ts imports page/a/x.ts"],
    ["a type import past another folder's index.ts", {
      "b/y.ts": 'import type { X } from "../a/x";\nexport const y: X = 2;\n',
      "a/x.ts": "export const x = 1;\nexport type X = number;\n",
    }, "page/b/y.ts imports page/a/x.ts"],
    ["the entry reaching past a surface", { "main.ts": 'import { y } from "./b/y";\nconsole.log(y);\n' }, "page/main.ts imports page/b/y.ts"],
    ["a value-import cycle inside a folder", {
      "a/x.ts": 'import { z } from "./z";\nexport const x = 1;\nexport const w = () => z;\n',
      "a/z.ts": 'import { x } from "./x";\nexport const z = x;\n',
    }, "a: 2 modules, one cycle"],
    ["an index.ts that re-exports another folder", { "b/index.ts": 'export { y } from "./y";\nexport { x } from "../a";\n' }, "page/b/index.ts re-exports page/a/index.ts"],
    ["a module that re-exports another folder", { "b/y.ts": 'export { x } from "../a";\nexport const y = 2;\n' }, "page/b/y.ts re-exports page/a/index.ts"],
    ["folders that import each other", { "a/x.ts": 'import { y } from "../b";\nexport const x = 1;\nexport const w = () => y;\n' }, "a, b import each other"],
    ["a tool that imports the editor's view", editorWith({ "editor/tools/t.ts": 'import { v } from "../view/v";\nexport const t = v;\n' }), "page/editor/tools/t.ts imports page/editor/view/v.ts"],
    ["an editing module that imports the editor's view", editorWith({ "editor/editing/e.ts": 'import { v } from "../view/v";\nexport const e = v;\n' }), "page/editor/editing/e.ts imports page/editor/view/v.ts"],
    ["the editor's model importing its layout", editorWith({
      "editor/layout/l.ts": "export const l = 1;\n",
      "editor/model/m.ts": 'import { l } from "../layout/l";\nexport const m = l;\n',
    }), "page/editor/model/m.ts imports page/editor/layout/l.ts"],
  ])("fails on %s", (_, change, reported) => {
    const run = check({ ...base, ...change });
    expect(run.output).toContain(reported);
    expect(run.status).toBe(1);
  });

  it("fails on each import of editing/, tools/ or view/ from the editor's layout, a type's included", () => {
    const run = check({
      ...base,
      ...editorWith({
        "editor/editing/e.ts": "export const e = 1;\n",
        "editor/tools/t.ts": "export const t = 1;\n",
        "editor/layout/l.ts": 'import { e } from "../editing/e";\nimport { t } from "../tools/t";\nexport const l = e + t;\n',
        "editor/layout/k.ts": 'import type { V } from "../view/v";\nexport const k: V = 1;\n',
      }),
    });
    for (const reported of ["layout/l.ts imports page/editor/editing/e.ts", "layout/l.ts imports page/editor/tools/t.ts", "layout/k.ts imports page/editor/view/v.ts"]) {
      expect(run.output).toContain(`page/editor/${reported}`);
    }
    expect(run.output).toContain("imports of editing/, tools/ or view/ from layout/: 3");
    expect(run.status).toBe(1);
  });
});
