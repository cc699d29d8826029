#!/bin/sh
# Fails when the CMake cache of the product build in folder $1 (build/ when
# not given) holds a setting of the test build in folder $2 (build-test/):
# its loopback sites, signing key, extra authority or pack digests. Passes
# when either build is missing.
set -eu
cd "$(dirname "$0")/.."
product=${1:-build}/CMakeCache.txt
test_build=${2:-build-test}/CMakeCache.txt
[ -f "$product" ] && [ -f "$test_build" ] || exit 0
settings='^NEBRI_(EDITOR_SITE|MAIN_SITE|CONTACT_SIGNING_KEY|EXTRA_ROOTS|LSP_DIGEST_[A-Z]+|LSP_RUNTIME_DIGEST):[A-Z]+=.'
carried=$(grep -E "$settings" "$test_build" | grep -F -x -f - "$product" || true)
if [ -n "$carried" ]; then
  echo "The product build $product holds settings of the test build:" >&2
  echo "$carried" >&2
  exit 1
fi
