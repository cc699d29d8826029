// The ten language tools: their ids in panel order, labels, what the panel
// says of each, and which tool a file belongs to by its extension. Pure.
import { getFileExtension } from "../editor";

export const lspToolIds = ["typescript", "web", "php", "python", "rust", "yaml", "go", "cpp", "java", "lua"] as const;
export type LspToolId = (typeof lspToolIds)[number];
export type LspToolState = "notInstalled" | "installed" | "enabled";
export const lspToolStates: readonly LspToolState[] = ["notInstalled", "installed", "enabled"];

/** The same label in every interface language. */
export const lspToolLabels: Readonly<Record<LspToolId, string>> = {
  typescript: "JavaScript / TypeScript",
  web: "HTML / CSS / JSON",
  php: "PHP",
  python: "Python",
  rust: "Rust",
  yaml: "YAML",
  go: "Go",
  cpp: "C / C++",
  java: "Java",
  lua: "Lua",
};

/** What the panel shows of each tool: the extensions it covers and a note. */
export const lspToolInfo: Readonly<Record<LspToolId, { extensions: string; note: string }>> = {
  typescript: { extensions: ".js, .jsx, .ts, .tsx", note: "TypeScript language server" },
  web: { extensions: ".html, .css, .scss, .json", note: "HTML / CSS / JSON language servers" },
  php: { extensions: ".php, .phtml", note: "PHP language server" },
  python: { extensions: ".py", note: "Python language server" },
  rust: { extensions: ".rs", note: "rust-analyzer" },
  yaml: { extensions: ".yaml, .yml", note: "YAML language server" },
  go: { extensions: ".go", note: "gopls" },
  cpp: { extensions: ".c, .cpp, .cc, .cxx, .h, .hpp", note: "clangd" },
  java: { extensions: ".java", note: "Eclipse JDT LS" },
  lua: { extensions: ".lua", note: "Lua language server" },
};

const toolExtensions: ReadonlyArray<[LspToolId, string]> = [
  ["typescript", "js mjs cjs jsx ts mts cts tsx"],
  ["web", "html htm css scss sass json"],
  ["php", "php phtml"],
  ["python", "py"],
  ["rust", "rs"],
  ["yaml", "yaml yml"],
  ["go", "go"],
  ["cpp", "c cpp cc cxx h hpp hh hxx"],
  ["java", "java"],
  ["lua", "lua"],
];

const toolByExtension: ReadonlyMap<string, LspToolId> = new Map(
  toolExtensions.flatMap(([tool, names]) => names.split(" ").map((name) => [name, tool] as const)),
);

export function isLspToolId(value: string): value is LspToolId {
  return (lspToolIds as readonly string[]).includes(value);
}

/** The tool of the tab's file: the extension of its path, or of its title when it has none. */
export function getLspToolForTab(tab: { path: string | null; title: string } | null | undefined): LspToolId | null {
  if (!tab) return null;
  const extension = getFileExtension(tab.path ?? tab.title);
  return extension === null ? null : (toolByExtension.get(extension) ?? null);
}
