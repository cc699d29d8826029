#!/bin/sh
# Installs what is missing, builds, and runs every test layer: native
# (CTest), page logic (Vitest) and its import graph, end to end (the real
# editor under Xvfb) and beside it a short run of each benchmark (a
# benchmark fails only when it breaks). The test build has a folder of its
# own, build-test/; the product build in build/ is left as it is. Every layer
# runs even when one before it failed; the summary at the end gives each
# layer's result and time, and the exit status is non-zero if any failed.
set -u
cd "$(dirname "$0")/.."

summary=""
failed=0

# record NAME STATUS: adds a layer's result to the summary.
record() {
  if [ "$2" -eq 0 ]; then
    summary="$summary
  $1: passed"
  else
    summary="$summary
  $1: FAILED (exit $2)"
    failed=1
  fi
}

# layer NAME COMMAND...: runs one layer and records its result.
layer() {
  name=$1
  shift
  echo "== $name"
  layer_started=$(date +%s)
  "$@"
  status=$?
  record "$name ($(( $(date +%s) - layer_started )) s)" $status
}

skipped() {
  summary="$summary
  $1: not run ($2)"
  failed=1
}

# Anything in the product build (build/) newer than this was changed while
# the tests ran.
started=$(mktemp)

layer "install" scripts/install-deps.sh
# The test build (build-test/) talks to a loopback server the tests start.
layer "build" scripts/build-test.sh
built=$failed

if [ "$built" -eq 0 ]; then
  layer "native tests" ctest --test-dir build-test --output-on-failure -j"$(nproc)"
else
  skipped "native tests" "the build failed"
fi

layer "page tests" npx vitest run
# The page's subsystem folders never import each other in a cycle.
layer "page import graph" node scripts/import-cycles.mjs --check

if [ "$built" -eq 0 ]; then
  # Each benchmark once, to show it still works (bench/run-all.sh alone gives
  # the figures), beside the end-to-end files: a few at once, each in a
  # display and a D-Bus session of its own.
  bench_log=$(mktemp)
  bench_started=$(date +%s)
  bench/run-all.sh --smoke >"$bench_log" 2>&1 &
  bench_pid=$!
  layer "end-to-end tests" node e2e/run-files.mjs
  wait "$bench_pid"
  bench_status=$?
  echo "== benchmarks (run beside the end-to-end tests)"
  cat "$bench_log"
  rm -f "$bench_log"
  record "benchmarks ($(( $(date +%s) - bench_started )) s)" "$bench_status"
else
  skipped "end-to-end tests" "the build failed"
  skipped "benchmarks" "the build failed"
fi

# The product build is the test build's to leave alone: the tests changed
# nothing in it, and its cache holds none of the test build's settings.
product_apart() {
  if [ -d build ] && [ -n "$(find build -newer "$started" -print -quit)" ]; then
    echo "build/ changed while the tests ran: the test build belongs in build-test/"
    return 1
  fi
  scripts/check-product-build.sh build build-test
}
layer "product build apart" product_apart
rm -f "$started"

echo "== summary$summary"
exit "$failed"
