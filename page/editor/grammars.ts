// highlight.js with the grammars of its common build, registered the first
// time the page asks for highlight.js. Registering a grammar builds its whole
// rule tree: the common build registers all 36 while the page script is
// evaluated, before the first screen, which needs none of them (a long
// file's first screen is drawn plain, an empty start draws no text) or one.
import type { HLJSApi, LanguageFn } from "highlight.js";
import hljs from "highlight.js/lib/core";
import xml from "highlight.js/lib/languages/xml";
import bash from "highlight.js/lib/languages/bash";
import c from "highlight.js/lib/languages/c";
import cpp from "highlight.js/lib/languages/cpp";
import csharp from "highlight.js/lib/languages/csharp";
import css from "highlight.js/lib/languages/css";
import markdown from "highlight.js/lib/languages/markdown";
import diff from "highlight.js/lib/languages/diff";
import ruby from "highlight.js/lib/languages/ruby";
import go from "highlight.js/lib/languages/go";
import graphql from "highlight.js/lib/languages/graphql";
import ini from "highlight.js/lib/languages/ini";
import java from "highlight.js/lib/languages/java";
import javascript from "highlight.js/lib/languages/javascript";
import json from "highlight.js/lib/languages/json";
import kotlin from "highlight.js/lib/languages/kotlin";
import less from "highlight.js/lib/languages/less";
import lua from "highlight.js/lib/languages/lua";
import makefile from "highlight.js/lib/languages/makefile";
import perl from "highlight.js/lib/languages/perl";
import objectivec from "highlight.js/lib/languages/objectivec";
import php from "highlight.js/lib/languages/php";
import php_template from "highlight.js/lib/languages/php-template";
import plaintext from "highlight.js/lib/languages/plaintext";
import python from "highlight.js/lib/languages/python";
import python_repl from "highlight.js/lib/languages/python-repl";
import r from "highlight.js/lib/languages/r";
import rust from "highlight.js/lib/languages/rust";
import scss from "highlight.js/lib/languages/scss";
import shell from "highlight.js/lib/languages/shell";
import sql from "highlight.js/lib/languages/sql";
import swift from "highlight.js/lib/languages/swift";
import yaml from "highlight.js/lib/languages/yaml";
import typescript from "highlight.js/lib/languages/typescript";
import vbnet from "highlight.js/lib/languages/vbnet";
import wasm from "highlight.js/lib/languages/wasm";

/** The common build's grammars in its own order (a later grammar's alias wins, as there). */
const commonGrammars: ReadonlyArray<readonly [name: string, grammar: LanguageFn]> = [
  ["xml", xml],
  ["bash", bash],
  ["c", c],
  ["cpp", cpp],
  ["csharp", csharp],
  ["css", css],
  ["markdown", markdown],
  ["diff", diff],
  ["ruby", ruby],
  ["go", go],
  ["graphql", graphql],
  ["ini", ini],
  ["java", java],
  ["javascript", javascript],
  ["json", json],
  ["kotlin", kotlin],
  ["less", less],
  ["lua", lua],
  ["makefile", makefile],
  ["perl", perl],
  ["objectivec", objectivec],
  ["php", php],
  ["php-template", php_template],
  ["plaintext", plaintext],
  ["python", python],
  ["python-repl", python_repl],
  ["r", r],
  ["rust", rust],
  ["scss", scss],
  ["shell", shell],
  ["sql", sql],
  ["swift", swift],
  ["yaml", yaml],
  ["typescript", typescript],
  ["vbnet", vbnet],
  ["wasm", wasm],
];

const commonNames: ReadonlySet<string> = new Set(commonGrammars.map(([name]) => name));

/** How many of the common grammars are registered, in their order. */
let registered = 0;
/** Languages whose grammar was compiled here, ahead of their first line. */
const compiled = new Set<string>();

function registerNextGrammar(): void {
  const [name, grammar] = commonGrammars[registered]!;
  registered += 1;
  hljs.registerLanguage(name, grammar);
}

/** The page's highlight.js instance, every grammar of the common build registered. */
export function highlighter(): HLJSApi {
  while (registered < commonGrammars.length) registerNextGrammar();
  return hljs;
}

/**
 * Readies the highlighter for `language` a part at a time, for work done in
 * slices: registering every grammar and compiling the language's one took
 * tens of milliseconds at the first highlighted line. Registers grammars
 * until `deadline` (by `clock`); once all are, a call compiles the
 * language's grammar, a part that cannot be cut. True when it was ready
 * already and did nothing; false when it spent the slice.
 */
export function readyHighlighterFor(language: string | null, deadline: number, clock: () => number): boolean {
  if (language === null) return true;
  if (registered < commonGrammars.length) {
    while (registered < commonGrammars.length && clock() < deadline) registerNextGrammar();
    return false;
  }
  // highlight.js marks a grammar it compiled (at its first line) on the grammar itself.
  const grammar = hljs.getLanguage(language) as { isCompiled?: boolean } | undefined;
  if (!grammar || grammar.isCompiled === true || compiled.has(language)) return true;
  compiled.add(language);
  hljs.highlight("x", { language, ignoreIllegals: true });
  return false;
}

/**
 * Whether highlight.js knows `name` (a grammar or an alias). A grammar's own
 * name is answered without registering anything; an alias, or a name the
 * build lacks, is looked up in the registered instance.
 */
export function hasGrammar(name: string): boolean {
  return commonNames.has(name) || highlighter().getLanguage(name) !== undefined;
}
