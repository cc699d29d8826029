#!/usr/bin/env node
// The page's import graph: prints the largest group of modules that import
// each other in a cycle (a strongly connected component), every cycle
// between the subsystem folders (page/editor, page/documents, ...), the
// value-import cycles inside each folder, the imports that run upward
// inside the editor, the editor's event layers importing its view, its
// layout importing anything above it, the imports that reach past another
// folder's surface
// (its index.ts) and the modules that re-export another folder.
// With --check it exits 1 when any of these is found.
//
// Tests (*.test.ts) and their helpers (page/test-support) are left out of
// every rule: a test may reach a folder's internals to test them.
//
// --root DIR reads DIR/page instead of this project's page (the script's
// own tests run it on small fixture trees).
import { readFileSync, readdirSync, statSync, existsSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";
import ts from "typescript";

const rootAt = process.argv.indexOf("--root");
const root = rootAt > 0 ? resolve(process.argv[rootAt + 1]) : resolve(import.meta.dirname, "..");
const pageDir = join(root, "page");
const testSupportDir = join(pageDir, "test-support");
const check = process.argv.includes("--check");

function pageModules(dir) {
  const found = [];
  for (const name of readdirSync(dir)) {
    const path = join(dir, name);
    if (path === testSupportDir) continue;
    if (statSync(path).isDirectory()) found.push(...pageModules(path));
    else if (name.endsWith(".ts") && !name.endsWith(".test.ts") && !name.endsWith(".d.ts")) found.push(path);
  }
  return found;
}

function resolveImport(from, specifier) {
  if (!specifier.startsWith(".")) return null;
  const base = resolve(dirname(from), specifier);
  for (const candidate of [base, `${base}.ts`, join(base, "index.ts")]) {
    if (candidate.endsWith(".ts") && existsSync(candidate) && statSync(candidate).isFile()) return candidate;
  }
  return null;
}

/** The modules a file imports or re-exports, type-only imports included (they tie the design together too). */
function importsOf(file) {
  const { importedFiles } = ts.preProcessFile(readFileSync(file, "utf8"), true, true);
  return [...new Set(importedFiles.map((entry) => resolveImport(file, entry.fileName)).filter(Boolean))];
}

/**
 * The modules a file needs at run time: `import type` and imports whose every
 * name is marked `type` are left out (the build erases them, and every type
 * import here is marked so).
 */
function valueImportsOf(file) {
  const source = ts.createSourceFile(file, readFileSync(file, "utf8"), ts.ScriptTarget.Latest, false);
  const found = new Set();
  for (const statement of source.statements) {
    const specifier = statement.moduleSpecifier;
    if (!specifier || !ts.isStringLiteral(specifier)) continue;
    if (ts.isImportDeclaration(statement)) {
      const clause = statement.importClause;
      if (clause?.isTypeOnly) continue;
      const named = clause?.namedBindings;
      const onlyTypes =
        clause && !clause.name && named && ts.isNamedImports(named) && named.elements.length > 0 && named.elements.every((element) => element.isTypeOnly);
      if (onlyTypes) continue;
    } else if (ts.isExportDeclaration(statement)) {
      if (statement.isTypeOnly) continue;
      const named = statement.exportClause;
      if (named && ts.isNamedExports(named) && named.elements.length > 0 && named.elements.every((element) => element.isTypeOnly)) continue;
    } else {
      continue;
    }
    const target = resolveImport(file, specifier.text);
    if (target) found.add(target);
  }
  return [...found];
}

/** Tarjan's strongly connected components of `graph` (Map node -> array of nodes). */
function components(graph) {
  let index = 0;
  const indices = new Map();
  const low = new Map();
  const stack = [];
  const onStack = new Set();
  const found = [];
  const visit = (start) => {
    // Iterative, so a deep import chain cannot overflow the call stack.
    const work = [[start, 0]];
    indices.set(start, index);
    low.set(start, index);
    index += 1;
    stack.push(start);
    onStack.add(start);
    while (work.length > 0) {
      const frame = work[work.length - 1];
      const [node, next] = frame;
      const edges = graph.get(node) ?? [];
      if (next < edges.length) {
        frame[1] += 1;
        const target = edges[next];
        if (!indices.has(target)) {
          indices.set(target, index);
          low.set(target, index);
          index += 1;
          stack.push(target);
          onStack.add(target);
          work.push([target, 0]);
        } else if (onStack.has(target)) {
          low.set(node, Math.min(low.get(node), indices.get(target)));
        }
        continue;
      }
      work.pop();
      if (work.length > 0) {
        const parent = work[work.length - 1][0];
        low.set(parent, Math.min(low.get(parent), low.get(node)));
      }
      if (low.get(node) === indices.get(node)) {
        const component = [];
        let member;
        do {
          member = stack.pop();
          onStack.delete(member);
          component.push(member);
        } while (member !== node);
        found.push(component);
      }
    }
  };
  for (const node of graph.keys()) if (!indices.has(node)) visit(node);
  return found;
}

/** A shortest cycle through `start` inside `members`, as a list of nodes. */
function cycleThrough(graph, start, members) {
  const previous = new Map([[start, null]]);
  const queue = [start];
  while (queue.length > 0) {
    const node = queue.shift();
    for (const target of graph.get(node) ?? []) {
      if (!members.has(target)) continue;
      if (target === start) {
        const path = [node];
        for (let step = previous.get(node); step !== null; step = previous.get(step)) path.unshift(step);
        return [...path, start];
      }
      if (!previous.has(target)) {
        previous.set(target, node);
        queue.push(target);
      }
    }
  }
  return [start];
}

const name = (file) => relative(root, file);
/** The subsystem folder of a page module: page/editor/view/x.ts -> editor; page/main.ts -> the entry. */
const folderOf = (file) => {
  const parts = relative(pageDir, file).split("/");
  return parts.length > 1 ? parts[0] : "(entry)";
};

const modules = pageModules(pageDir).sort();
const graph = new Map(modules.map((file) => [file, importsOf(file)]));
const sccs = components(graph).sort((a, b) => b.length - a.length);
const largest = sccs[0] ?? [];

console.log(`page modules: ${modules.length}`);
if (largest.length > 1) {
  console.log(`largest import cycle: ${largest.length} of ${modules.length} modules`);
  for (const file of largest.map(name).sort()) console.log(`  ${file}`);
  const members = new Set(largest);
  console.log(`  one cycle in it: ${cycleThrough(graph, largest.sort()[0], members).map(name).join(" -> ")}`);
} else {
  console.log("largest import cycle: none (no module imports itself back)");
}

// The folder graph, with one import that makes each folder edge.
const folderGraph = new Map();
const edgeExample = new Map();
for (const [file, targets] of graph) {
  const from = folderOf(file);
  if (!folderGraph.has(from)) folderGraph.set(from, []);
  for (const target of targets) {
    const to = folderOf(target);
    if (to === from) continue;
    if (!folderGraph.get(from).includes(to)) folderGraph.get(from).push(to);
    if (!edgeExample.has(`${from} ${to}`)) edgeExample.set(`${from} ${to}`, `${name(file)} imports ${name(target)}`);
  }
}
const folderCycles = components(folderGraph).filter((component) => component.length > 1);
if (folderCycles.length === 0) {
  console.log("cycles between subsystem folders: none");
} else {
  console.log(`cycles between subsystem folders: ${folderCycles.length}`);
  for (const component of folderCycles) {
    const members = new Set(component);
    console.log(`  ${component.sort().join(", ")} import each other:`);
    for (const from of component) {
      for (const to of folderGraph.get(from)) {
        if (members.has(to)) console.log(`    ${from} -> ${to} (${edgeExample.get(`${from} ${to}`)})`);
      }
    }
  }
}

// Value-import cycles inside one subsystem folder: none is allowed.
const valueGraph = new Map(modules.map((file) => [file, valueImportsOf(file)]));
const sameFolderGraph = new Map(
  [...valueGraph].map(([file, targets]) => [file, targets.filter((target) => folderOf(target) === folderOf(file))]),
);
const insideCycles = components(sameFolderGraph).filter((component) => component.length > 1);
if (insideCycles.length === 0) {
  console.log("value-import cycles inside a folder: none");
} else {
  console.log(`value-import cycles inside a folder: ${insideCycles.length}`);
  for (const component of insideCycles.sort((a, b) => b.length - a.length)) {
    const folder = folderOf(component[0]);
    const members = new Set(component);
    console.log(`  ${folder}: ${component.length} modules, one cycle: ${cycleThrough(sameFolderGraph, component.sort()[0], members).map(name).join(" -> ")}`);
  }
}

// Each folder's surface is its index.ts: a module outside the folder (the
// entry modules included) imports the folder's index.ts and nothing below
// it, types included.
const surfaceOf = (folder) => join(pageDir, folder, "index.ts");
const bypasses = [];
for (const [file, targets] of graph) {
  const from = folderOf(file);
  for (const target of targets) {
    const to = folderOf(target);
    if (to === from || to === "(entry)" || target === surfaceOf(to)) continue;
    bypasses.push(`${name(file)} imports ${name(target)}`);
  }
}
console.log(`imports past another folder's index.ts: ${bypasses.length === 0 ? "none" : bypasses.length}`);
for (const line of bypasses) console.log(`  ${line}`);

// A module re-exports only its own folder's code: an index.ts is its
// folder's surface, not a hub for another folder's, and no other module is
// a way round that.
const hubs = [];
for (const file of modules) {
  const folder = folderOf(file);
  if (folder === "(entry)") continue;
  const source = ts.createSourceFile(file, readFileSync(file, "utf8"), ts.ScriptTarget.Latest, false);
  for (const statement of source.statements) {
    if (!ts.isExportDeclaration(statement) || !statement.moduleSpecifier || !ts.isStringLiteral(statement.moduleSpecifier)) continue;
    const target = resolveImport(file, statement.moduleSpecifier.text);
    if (target && folderOf(target) !== folder) hubs.push(`${name(file)} re-exports ${name(target)}`);
  }
}
console.log(`modules re-exporting another folder: ${hubs.length === 0 ? "none" : hubs.length}`);
for (const line of hubs) console.log(`  ${line}`);

// The editor's layers: the model is below layout/, editing/, tools/ and
// view/ and imports none of them, nor a module beside it that imports the
// model back.
const editorDir = join(pageDir, "editor");
const editorPart = (file) => {
  const parts = relative(editorDir, file).split("/");
  return parts[0].startsWith("..") ? null : parts.length > 1 ? parts[0] : "(root)";
};
const importsModel = (file) => valueGraph.get(file).some((target) => editorPart(target) === "model");
// The event layers hand changes and selections to the view through the
// dispatches and never import it.
const eventLayers = ["editing", "tools"];
const upward = [];
const viewImports = new Map(eventLayers.map((part) => [part, []]));
for (const [file, targets] of valueGraph) {
  const from = editorPart(file);
  for (const target of targets) {
    const to = editorPart(target);
    if (from === "model" && (["layout", "editing", "tools", "view"].includes(to) || (to === "(root)" && importsModel(target)))) {
      upward.push(`${name(file)} imports ${name(target)}`);
    }
    if (eventLayers.includes(from) && to === "view") viewImports.get(from).push(`${name(file)} imports ${name(target)}`);
  }
}
console.log(`upward imports from the editor's model: ${upward.length === 0 ? "none" : upward.length}`);
for (const line of upward) console.log(`  ${line}`);
const viewImportsRefused = [];
for (const [part, lines] of viewImports) {
  console.log(`imports of view/ from ${part}/: ${lines.length === 0 ? "none" : lines.length}`);
  for (const line of lines) console.log(`  ${line}`);
  viewImportsRefused.push(...lines);
}

// The row and column geometry is below the layers that use it: it imports
// none of them, not even for a type.
const layoutUpward = [];
for (const [file, targets] of graph) {
  if (editorPart(file) !== "layout") continue;
  for (const target of targets) {
    if (["editing", "tools", "view"].includes(editorPart(target))) layoutUpward.push(`${name(file)} imports ${name(target)}`);
  }
}
console.log(`imports of editing/, tools/ or view/ from layout/: ${layoutUpward.length === 0 ? "none" : layoutUpward.length}`);
for (const line of layoutUpward) console.log(`  ${line}`);

const failed =
  folderCycles.length > 0 ||
  upward.length > 0 ||
  insideCycles.length > 0 ||
  bypasses.length > 0 ||
  hubs.length > 0 ||
  viewImportsRefused.length > 0 ||
  layoutUpward.length > 0;
if (check && failed) process.exit(1);
