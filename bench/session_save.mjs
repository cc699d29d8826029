// Times session saves through nebri-invoke: a full save of 20 tabs where only
// one 3 MiB tab changed, and a view-state save of the same 20 tabs. Each
// figure includes one start of nebri-invoke, whose bare start time is printed
// beside it. Figures only: nothing here fails on speed.
//
//   node bench/session_save.mjs [runs] [path to nebri-invoke]
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const runs = Number(process.argv[2] ?? 10);
const invokePath = process.argv[3] ?? process.env.NEBRI_INVOKE ?? "build-test/native/nebri-invoke";
if (!existsSync(invokePath)) {
  console.error(`nebri-invoke not found at ${invokePath}; build it or pass its path`);
  process.exit(2);
}

const home = mkdtempSync(join(tmpdir(), "nebri-bench-session-"));
const env = { HOME: home, XDG_CONFIG_HOME: join(home, ".config"), PATH: process.env.PATH };

// One argument of the command line holds at most 128 KiB, so large
// arguments go through standard input when the tool offers that ("-").
const probe = spawnSync(invokePath, ["path_kind", "-"], { env, input: '{"path":"/"}', encoding: "utf8" });
const viaStdin = probe.status === 0 && probe.stdout.trim() === '"directory"';
const largeBytes = viaStdin ? 3 * 1024 * 1024 : 80 * 1024;
const smallLines = viaStdin ? 200 : 10;

function invoke(command, args) {
  const text = JSON.stringify(args);
  const started = process.hrtime.bigint();
  const result = viaStdin
    ? spawnSync(invokePath, [command, "-"], { env, input: text, encoding: "utf8", maxBuffer: 1 << 30 })
    : spawnSync(invokePath, [command, text], { env, encoding: "utf8", maxBuffer: 1 << 30 });
  const ms = Number(process.hrtime.bigint() - started) / 1e6;
  if (result.status !== 0) throw new Error(`${command} failed: ${result.stdout}${result.stderr}${result.error ?? ""}`);
  return ms;
}

function tab(index, text) {
  return {
    id: `00000000-0000-4000-8000-${String(index).padStart(12, "0")}`,
    path: null,
    title: "Untitled",
    text,
    // Without standard input everything must fit one 128 KiB argument.
    savedText: viaStdin ? text : "",
    lineEnding: "\n",
    savedLineEnding: "\n",
    encoding: "utf-8",
    savedEncoding: "utf-8",
    lightweightMode: false,
    scrollTop: 0,
    scrollLeft: 0,
    selectionStart: 0,
    selectionEnd: 0,
    diskFingerprint: null,
  };
}

const line = "const value = compute(alpha, beta) + 42; // a typical line of code\n";
const bigText = (round) => `// round ${round}\n` + line.repeat(Math.ceil(largeBytes / line.length));
const tabs = Array.from({ length: 20 }, (_, i) => tab(i, i === 0 ? bigText(0) : line.repeat(smallLines + i)));
const tabOrder = tabs.map((t) => t.id);

function stats(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  return `median ${median.toFixed(1)} ms, min ${sorted[0].toFixed(1)} ms, max ${sorted.at(-1).toFixed(1)} ms`;
}

try {
  const startOnly = [];
  for (let i = 0; i < runs; i++) startOnly.push(invoke("path_kind", { path: "/" }));
  const first = invoke("save_open_file_session", { paths: [], activePath: null, tabs, tabOrder, activeTabId: tabOrder[0] });

  const full = [];
  const view = [];
  for (let round = 1; round <= runs; round++) {
    const changed = { ...tabs[0], text: bigText(round) };
    full.push(invoke("save_open_file_session", { paths: [], activePath: null, tabs: [changed], tabOrder, activeTabId: tabOrder[0] }));
    const views = tabs.map((t, i) => ({ id: t.id, scrollTop: round * 10 + i, scrollLeft: 0, selectionStart: round, selectionEnd: round }));
    view.push(invoke("save_open_file_session_view_state", { tabs: views, activePath: null, activeTabId: tabOrder[round % 20] }));
  }

  const mib = (largeBytes / 1024 / 1024).toFixed(2);
  if (!viaStdin) console.log(`note: nebri-invoke takes no arguments on standard input; the large tab is ${mib} MiB, not 3 MiB`);
  console.log(`nebri-invoke start alone:                    ${stats(startOnly)}`);
  console.log(`first full save, 20 tabs:                    ${first.toFixed(1)} ms`);
  console.log(`full save, one ${mib} MiB tab changed of 20: ${stats(full)}`);
  console.log(`view-state save, 20 tabs:                    ${stats(view)}`);
} finally {
  rmSync(home, { recursive: true, force: true });
}
