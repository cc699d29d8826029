// Times the settings commands through nebri-invoke: writing and reading the
// shared settings file with the eight shared keys and 100 KiB of snippets,
// and listing the installed font families (warm, and the first call with an
// empty font cache folder). Then hostile input, each with its target: a pipe
// named like a font, a configuration that never ends (/dev/zero), 20,000
// missing font folders (an answer, a list or the time limit's error, within
// the 15 s limit), and 2 GiB sparse settings and edition marker files (read
// as absent within 100 ms, with little memory). Each figure includes one
// start of nebri-invoke, whose bare start time is printed beside it.
// Figures only.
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

/** Runs one command; `ok` false when it answered an error (its text in `output`). */
function answered(command, args, env = baseEnv) {
  const start = process.hrtime.bigint();
  const result = spawnSync(invokePath, [command, "-"], { env, input: JSON.stringify(args), encoding: "utf8" });
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  return { ms, ok: result.status === 0, output: `${result.stdout}${result.stderr}`.trim() };
}

function timed(command, args, env = baseEnv) {
  const result = answered(command, args, env);
  if (!result.ok) throw new Error(`${command} failed: ${result.output}`);
  return result;
}

/** The answer of the font list in a few words: its count of names, or its error text. */
const fontAnswer = (result) => (result.ok ? `${JSON.parse(result.output).length} names` : `error "${result.output}"`);

/** The peak resident memory of one command in MiB, as GNU time measures it (null without /usr/bin/time). */
function peakMiB(command, args) {
  if (!existsSync("/usr/bin/time")) return null;
  const result = spawnSync("/usr/bin/time", ["-f", "%M", invokePath, command, "-"], { env: baseEnv, input: JSON.stringify(args), encoding: "utf8" });
  const kib = Number(result.stderr.trim().split("\n").at(-1));
  return Number.isFinite(kib) ? kib / 1024 : null;
}

const mib = (value) => (value === null ? "" : `, peak ${value.toFixed(0)} MiB`);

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
  /** A median call beside the bare start: what the call itself costs. */
  const beyondStart = (ms) => `${ms.toFixed(1)} ms, ${Math.max(0, ms - start).toFixed(1)} ms beyond the bare start`;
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

  // Hostile folders and files: each used to hang or cost a minute.
  const trapFonts = join(home, "trap-fonts");
  mkdirSync(trapFonts);
  spawnSync("cp", ["-r", "/usr/share/fonts/truetype/dejavu", trapFonts]);
  spawnSync("mkfifo", [join(trapFonts, "trap.ttf")]);
  const trapConfig = join(home, "trap.conf");
  writeFileSync(trapConfig, `<?xml version="1.0"?>\n<fontconfig><dir>${trapFonts}</dir><cachedir>${cache}</cachedir></fontconfig>\n`);
  const trap = answered("installed_font_families", {}, { ...baseEnv, FONTCONFIG_FILE: trapConfig });
  console.log(`installed_font_families with a pipe named trap.ttf in the font folder: ${trap.ms.toFixed(1)} ms, ${fontAnswer(trap)} (target: the fonts beside it, within 15 s)`);
  const endless = answered("installed_font_families", {}, { ...baseEnv, FONTCONFIG_FILE: "/dev/zero" });
  console.log(`installed_font_families with FONTCONFIG_FILE=/dev/zero: ${endless.ms.toFixed(1)} ms, ${fontAnswer(endless)} (target: the time limit's error at the 15 s limit)`);
  let missing = "";
  for (let index = 0; index < 20000; index += 1) missing += `<dir>${join(home, "missing", String(index))}</dir>`;
  const missingConfig = join(home, "missing.conf");
  writeFileSync(missingConfig, `<?xml version="1.0"?>\n<fontconfig>${missing}<cachedir>${cache}</cachedir></fontconfig>\n`);
  const absent = answered("installed_font_families", {}, { ...baseEnv, FONTCONFIG_FILE: missingConfig });
  console.log(`installed_font_families with 20,000 missing font folders: ${absent.ms.toFixed(1)} ms, ${fontAnswer(absent)} (target: an answer, the list or the time limit's error, by the 15 s limit)`);

  mkdirSync(join(home, ".nebri"), { recursive: true });
  const storeFile = join(home, ".nebri", "shared-settings-store-v1.json");
  spawnSync("truncate", ["-s", "2G", storeFile]);
  const readArgs = { sourceChannel: "store" };
  console.log(
    `read_shared_editor_settings of a 2 GiB sparse store file: median ${beyondStart(medianOf("read_shared_editor_settings", readArgs))}` +
      `${mib(peakMiB("read_shared_editor_settings", readArgs))} (target: read as absent, at most 100 ms more than the bare start)`,
  );
  rmSync(storeFile);
  spawnSync("truncate", ["-s", "2G", join(home, ".nebri", "store-edition.json")]);
  console.log(
    `distribution_status with a 2 GiB sparse store-edition.json: median ${beyondStart(medianOf("distribution_status", {}))}` +
      `${mib(peakMiB("distribution_status", {}))} (target: no marker, at most 100 ms more than the bare start)`,
  );
} finally {
  rmSync(home, { recursive: true, force: true });
}
