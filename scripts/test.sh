#!/bin/sh
# Installs what is missing, builds, and runs every test: native (CTest),
# page logic (Vitest) and end to end (the real editor under Xvfb).
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The online services of a test build are a loopback server the tests start.
scripts/build.sh $(scripts/online-test-settings.sh build/online-test)

echo "== native tests"
ctest --test-dir build --output-on-failure -j"$(nproc)"

echo "== page tests"
npx vitest run

echo "== end-to-end tests"
NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
  dbus-run-session --config-file="$PWD/e2e/dbus-session.conf" -- \
  node --test --test-concurrency=1 --test-timeout=180000 e2e/

echo "== benchmarks (figures only)"
bench/run-all.sh
