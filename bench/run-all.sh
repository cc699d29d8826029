#!/bin/sh
# Runs every benchmark once with small counts and prints its figures. A
# benchmark that breaks is reported but never fails the run: figures only.
set -u
cd "$(dirname "$0")/.."
run() {
  echo "-- $*"
  "$@" || echo "benchmark failed: $*"
}
run node bench/session_save.mjs 3 build/native/nebri-invoke
run node bench/settings_fonts.mjs 5 build/native/nebri-invoke
run build/bench/nebri-bench-folders
NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
  dbus-run-session --config-file="$PWD/e2e/dbus-session.conf" -- sh -c '
    run() { echo "-- $*"; "$@" || echo "benchmark failed: $*"; }
    run node bench/startup.mjs 3
    run node bench/keystroke.mjs 20
    run node bench/open.mjs 1
    run node bench/large-documents.mjs 1 quick
    run node bench/online.mjs 10
  ' 2>&1 | grep -v "Failed to set fd limit"
exit 0
