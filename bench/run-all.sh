#!/bin/sh
# Runs every benchmark once with small counts and prints its figures. Speed
# never fails the run; a benchmark that breaks (exits non-zero) is reported
# and makes the run exit non-zero after the others have run.
set -u
cd "$(dirname "$0")/.."
# The test build (scripts/build-test.sh) unless NEBRI_BUILD_DIR names another.
build=$(cd "${NEBRI_BUILD_DIR:-build-test}" && pwd) || exit 1
export NEBRI_BUILD_DIR="$build"
broken=0
run() {
  echo "-- $*"
  "$@" || { echo "benchmark failed: $*"; broken=1; }
}
run node bench/session_save.mjs 3 "$build/native/nebri-invoke"
run node bench/settings_fonts.mjs 5 "$build/native/nebri-invoke"
run node bench/markdown-render.mjs 5
run node bench/editing-tools.mjs 10
run node bench/lsp-findings.mjs 3
run "$build"/bench/nebri-bench-folders
run "$build"/bench/nebri-bench-lsp native/tests/lsp_fixtures 10
run python3 bench/large_read.py 3 "$build/native/nebri-invoke"
window_status=$(mktemp)
{ NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
  dbus-run-session --config-file="$PWD/e2e/dbus-session.conf" -- sh -c '
    broken=0
    run() { echo "-- $*"; "$@" || { echo "benchmark failed: $*"; broken=1; }; }
    run node bench/startup.mjs 3
    run node bench/keystroke.mjs 20
    run node bench/session-save-typing.mjs 10
    run node bench/tab-switch.mjs 3
    run node bench/theme_change.mjs 3
    run node bench/open.mjs 1
    run node bench/explorer-window.mjs 3
    run node bench/large-documents.mjs 1 quick
    run node bench/online.mjs 10
    run node bench/lsp-check.mjs 3
    run node bench/web_crash.mjs 3
    exit $broken
  ' 2>&1
  echo $? >"$window_status"
} | grep -v "Failed to set fd limit"
[ "$(cat "$window_status")" = 0 ] || broken=1
rm -f "$window_status"
exit $broken
