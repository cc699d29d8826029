// Times the settings commands through nebri-invoke: writing and reading the
// shared settings file with the eight shared keys and 100 KiB of snippets,
// and listing the installed font families (warm, and the first call with an
// empty font cache folder). Each figure includes one start of nebri-invoke,
// whose bare start time is printed beside it. Figures only.
//
//   node bench/settings_fonts.mjs [runs] [path to nebri-invoke]
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const runs = Number(process.argv[2] ?? 10);
const invokePath = process.argv[3] ?? process.env.NEBRI_INVOKE ?? "build-test/native/nebri-invoke";
if (!existsSync(invokePath)) {
  console.error(`nebri-invoke not found at ${invokePath}; build it or pass its path`);
  process.exit(2);
}

const home = mkdtempSync(join(tmpdir(), "nebri-bench-settings-"));
const baseEnv = { HOME: home, PATH: process.env.PATH };

function timed(command, args, env = baseEnv) {
  const start = process.hrtime.bigint();
  const result = spawnSync(invokePath, [command, "-"], { env, input: JSON.stringify(args), encoding: "utf8" });
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  if (result.status !== 0) throw new Error(`${command} failed: ${result.stdout}${result.stderr}`);
  return { ms, output: result.stdout };
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function medianOf(command, args, env) {
  const times = [];
  for (let run = 0; run < runs; run += 1) times.push(timed(command, args, env).ms);
  return median(times);
}

const snippet = { title: "loop", body: "for (let i = 0; i < n; i += 1) {\n  $0\n}\n" };
const snippets = [];
while (JSON.stringify(snippets).length < 100 * 1024) snippets.push({ ...snippet, title: `loop ${snippets.length}` });
const settings = {
  "editor.language": JSON.stringify("en"),
  "editor.snippets": JSON.stringify(snippets),
  "editor.syntaxTheme": JSON.stringify({ editorBackground: "#161104" }),
  "editor.viewSettings": JSON.stringify({ fontScale: 100, lineHeight: 1.65 }),
  "editor.minimapVisible": "true",
  "editor.behaviorSettings": JSON.stringify({ lineWrap: false }),
  "editor.showIgnoredFolders": "false",
  "editor.markdownPreviewTheme": JSON.stringify({ mode: "dark" }),
};

try {
  const start = medianOf("path_kind", { path: "/" });
  console.log(`nebri-invoke start alone: median ${start.toFixed(1)} ms`);
  const writeArgs = { sourceChannel: "web", settings, legacyCompatible: false };
  const written = timed("write_shared_editor_settings", writeArgs);
  console.log(`shared settings file: ${written.output.length} bytes`);
  console.log(`write_shared_editor_settings: median ${medianOf("write_shared_editor_settings", writeArgs).toFixed(1)} ms per call`);
  console.log(`read_shared_editor_settings: median ${medianOf("read_shared_editor_settings", { sourceChannel: "web" }).toFixed(1)} ms per call`);

  const fonts = timed("installed_font_families", {});
  console.log(`installed_font_families (system configuration, warm): median ${medianOf("installed_font_families", {}).toFixed(1)} ms, ${JSON.parse(fonts.output).length} names`);
  const cache = join(home, "font-cache");
  mkdirSync(cache);
  const config = join(home, "fonts.conf");
  writeFileSync(config, `<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n` +
    `<fontconfig><dir>/usr/share/fonts</dir><cachedir>${cache}</cachedir></fontconfig>\n`);
  const fontEnv = { ...baseEnv, FONTCONFIG_FILE: config };
  const first = timed("installed_font_families", {}, fontEnv);
  console.log(`installed_font_families, /usr/share/fonts with an empty cache folder: first call ${first.ms.toFixed(1)} ms, ${JSON.parse(first.output).length} names`);
  console.log(`installed_font_families, the same folder warm: median ${medianOf("installed_font_families", {}, fontEnv).toFixed(1)} ms`);

  // Hostile folders and files: a pipe named like a font beside the fonts, and
  // a 2 GiB sparse store settings file (both used to hang or cost a minute).
  const trapFonts = join(home, "trap-fonts");
  mkdirSync(trapFonts);
  spawnSync("cp", ["-r", "/usr/share/fonts/truetype/dejavu", trapFonts]);
  spawnSync("mkfifo", [join(trapFonts, "trap.ttf")]);
  const trapConfig = join(home, "trap.conf");
  writeFileSync(trapConfig, `<?xml version="1.0"?>\n<fontconfig><dir>${trapFonts}</dir><cachedir>${cache}</cachedir></fontconfig>\n`);
  const trap = timed("installed_font_families", {}, { ...baseEnv, FONTCONFIG_FILE: trapConfig });
  console.log(`installed_font_families with a pipe named trap.ttf in the font folder: ${trap.ms.toFixed(1)} ms, ${JSON.parse(trap.output).length} names`);
  mkdirSync(join(home, ".nebri"), { recursive: true });
  spawnSync("truncate", ["-s", "2G", join(home, ".nebri", "shared-settings-store-v1.json")]);
  console.log(`read_shared_editor_settings of a 2 GiB sparse store file: median ${medianOf("read_shared_editor_settings", { sourceChannel: "store" }).toFixed(1)} ms per call`);
} finally {
  rmSync(home, { recursive: true, force: true });
}
