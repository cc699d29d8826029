#!/bin/sh
# Runs every benchmark and prints its figures; with --smoke, each once with
# the fewest runs and the quicker parts (what scripts/test.sh runs: it shows
# that each still works, its figures are not worth keeping). Speed never
# fails the run; a benchmark that breaks (exits non-zero) is reported and
# makes the run exit non-zero after the others have run.
#
#   bench/run-all.sh [--smoke]
set -u
cd "$(dirname "$0")/.."
# The test build (scripts/build-test.sh) unless NEBRI_BUILD_DIR names another.
build=$(cd "${NEBRI_BUILD_DIR:-build-test}" && pwd) || exit 1
export NEBRI_BUILD_DIR="$build"
NEBRI_BENCH_SMOKE=0
[ "${1-}" = --smoke ] && NEBRI_BENCH_SMOKE=1
export NEBRI_BENCH_SMOKE
# The benchmark helpers, also for the window benchmarks' shell below.
helpers='
broken=0
run() {
  echo "-- $*"
  run_started=$(date +%s)
  "$@" || { echo "benchmark failed: $*"; broken=1; }
  echo "-- $(( $(date +%s) - run_started )) s"
}
# pick FULL SMOKE: the argument of this kind of run. Key counts stay even:
# the typing benchmarks type a letter and take it back in turn.
pick() { if [ "$NEBRI_BENCH_SMOKE" = 1 ]; then echo "$2"; else echo "$1"; fi; }
'
eval "$helpers"
invoke="$build/native/nebri-invoke"
run node bench/session_save.mjs "$(pick 10 1)" "$invoke"
run node bench/settings_fonts.mjs "$(pick 10 1)" "$invoke"
run node bench/markdown-render.mjs "$(pick 30 1)"
run node bench/editing-tools.mjs "$(pick 10 1)"
run node bench/lsp-findings.mjs "$(pick 5 1)"
run "$build"/bench/nebri-bench-folders
run "$build"/bench/nebri-bench-lsp native/tests/lsp_fixtures "$(pick 10 1)"
# Its store goes into a folder of its own (it empties the folder it is given).
session_store=$(mktemp -d)
run "$build"/bench/nebri-bench-session-save "$(pick 40 4)" "$session_store/store"
rm -rf "$session_store"
run python3 bench/large_read.py "$(pick 3 1)" "$invoke"
run python3 bench/session_read.py "$(pick 3 1)" "$invoke"
window_status=$(mktemp)
{ NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp -noreset" \
  dbus-run-session --config-file="$PWD/e2e/dbus-session.conf" -- sh -c "$helpers"'
    # Every editor of the test build asks its one loopback port for updates
    # as it starts: the benchmark that serves the port runs alone, as the
    # end-to-end files of that port do (e2e/run-files.mjs, same lock).
    lock="$NEBRI_BUILD_DIR/loopback-port.lock"
    # --close: the lock stays with flock, never with what the benchmark starts.
    window() { run flock --shared --close "$lock" node "$@"; }
    window bench/startup.mjs "$(pick 5 1)"
    window bench/startup-large-session.mjs "$(pick 3 1)"
    window bench/keystroke.mjs "$(pick 40 4)"
    window bench/multi-caret-typing.mjs "$(pick 40 4)"
    window bench/session-save-typing.mjs "$(pick 30 4)"
    window bench/tab-switch.mjs "$(pick 7 1)"
    window bench/theme_change.mjs "$(pick 5 1)"
    window bench/open.mjs "$(pick 3 1)"
    window bench/explorer-window.mjs "$(pick 5 1)"
    window bench/explorer-large.mjs "$(pick 3 1)" "$(pick 100000 10000)"
    window bench/hostile-input.mjs "$(pick 3 1)"
    window bench/large-documents.mjs "$(pick 2 1)" $(pick "" quick)
    window bench/freeze.mjs replace $(pick "" --mb=1)
    window bench/long-lines.mjs "$(pick 4 2)"
    window bench/preview-freeze.mjs
    window bench/wrap-mode.mjs "$(pick 2 1)" "$(pick 30 4)"
    run flock --exclusive --close "$lock" node bench/online.mjs "$(pick 20 1)"
    window bench/lsp-check.mjs "$(pick 5 1)"
    window bench/web_crash.mjs "$(pick 3 1)"
    exit $broken
  ' 2>&1
  echo $? >"$window_status"
} | grep -v "Failed to set fd limit"
[ "$(cat "$window_status")" = 0 ] || broken=1
rm -f "$window_status"
exit $broken
