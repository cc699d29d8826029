// Language choice by file extension alone; the content is never inspected.
import { hasGrammar } from "./grammars";

const highlightLanguageGroups: ReadonlyArray<readonly [string, readonly string[]]> = [
  ["apache", ["htaccess"]],
  ["bash", ["bash", "fish", "sh", "zsh"]],
  ["c", ["c", "h"]],
  ["clojure", ["clj", "cljc", "cljs"]],
  ["cpp", ["cc", "cpp", "cxx", "hh", "hpp", "hxx"]],
  ["csharp", ["cs"]],
  ["css", ["css"]],
  ["csv", ["csv"]],
  ["d", ["d"]],
  ["dart", ["dart"]],
  ["delphi", ["pas", "pp"]],
  ["dos", ["bat", "cmd"]],
  ["elixir", ["ex", "exs"]],
  ["elm", ["elm"]],
  ["erlang", ["erl", "hrl"]],
  ["fsharp", ["fs", "fsx"]],
  ["go", ["go"]],
  ["gradle", ["gradle"]],
  ["graphql", ["gql", "graphql"]],
  ["groovy", ["groovy"]],
  ["haskell", ["hs", "lhs"]],
  ["hcl", ["hcl", "tf", "tfvars"]],
  ["ini", ["cfg", "conf", "editorconfig", "env", "gitattributes", "ini", "npmrc", "properties", "toml"]],
  ["java", ["java"]],
  ["javascript", ["cjs", "js", "jsx", "mjs"]],
  ["json", ["babelrc", "eslintrc", "json", "prettierrc", "stylelintrc"]],
  ["kotlin", ["kt", "kts"]],
  ["less", ["less"]],
  ["lua", ["lua"]],
  ["markdown", ["md"]],
  ["nim", ["nim"]],
  ["ocaml", ["ml", "mli"]],
  ["perl", ["pl", "pm"]],
  ["php", ["php", "phtml"]],
  ["plaintext", ["dockerignore", "gitignore", "lock", "log", "txt"]],
  ["powershell", ["ps1", "psm1"]],
  ["protobuf", ["proto"]],
  ["python", ["py"]],
  ["r", ["r"]],
  ["ruby", ["rb"]],
  ["rust", ["rs"]],
  ["scala", ["sc", "scala"]],
  ["scss", ["sass", "scss"]],
  ["solidity", ["sol"]],
  ["sql", ["sql"]],
  ["stylus", ["styl"]],
  ["swift", ["swift"]],
  ["typescript", ["cts", "mts", "ts", "tsx"]],
  ["vbnet", ["vb"]],
  ["xml", ["astro", "csproj", "fsproj", "htm", "html", "svelte", "svg", "vbproj", "vue", "xml"]],
  ["yaml", ["yaml", "yarnrc", "yml"]],
  ["zig", ["zig"]],
];

/** Extension → highlight.js grammar name (some are not in the build; see `getHighlightLanguage`). */
export const highlightLanguageByExtension: ReadonlyMap<string, string> = new Map(
  highlightLanguageGroups.flatMap(([language, extensions]) =>
    extensions.map((extension) => [extension, language] as const),
  ),
);

/** Extensions whose scan language differs from their highlight language. */
export const scanLanguageByExtension: ReadonlyMap<string, string> = new Map([
  ["astro", "astro"],
  ["dockerignore", "ignore"],
  ["env", "dotenv"],
  ["gitattributes", "ignore"],
  ["gitignore", "ignore"],
  ["properties", "properties"],
  ["toml", "toml"],
]);

/** What the language getters read of a tab. */
export interface LanguageTab {
  path: string | null;
  title: string;
  lightweightMode: boolean;
}

// Both separators count on every platform; a path ending in one stands for itself.
export function getBaseName(path: string): string {
  const piece = path.slice(Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\")) + 1);
  return piece === "" ? path : piece;
}

export function getFileExtension(path: string | null | undefined): string | null {
  if (!path) return null;
  const name = getBaseName(path);
  // Dot-files such as .gitignore or .env are named by what follows the dot.
  if (name.startsWith(".") && !name.includes(".", 1)) {
    return name.length > 1 ? name.slice(1).toLocaleLowerCase() : null;
  }
  const dot = name.lastIndexOf(".");
  if (dot === -1 || dot === name.length - 1) return null;
  return name.slice(dot + 1).toLocaleLowerCase();
}

function tabExtension(tab: LanguageTab): string | null {
  return getFileExtension(tab.path || tab.title);
}

export function getTabLanguage(tab: LanguageTab | null | undefined): string | null {
  if (!tab || tab.lightweightMode) return null;
  const extension = tabExtension(tab);
  return extension === null ? null : (highlightLanguageByExtension.get(extension) ?? null);
}

export function getHighlightLanguage(tab: LanguageTab | null | undefined): string | null {
  const language = getTabLanguage(tab);
  return language !== null && hasGrammar(language) ? language : null;
}

export function getScanLanguage(tab: LanguageTab | null | undefined): string | null {
  if (!tab || tab.lightweightMode) return null;
  const extension = tabExtension(tab);
  if (extension === null) return null;
  return scanLanguageByExtension.get(extension) ?? highlightLanguageByExtension.get(extension) ?? null;
}
