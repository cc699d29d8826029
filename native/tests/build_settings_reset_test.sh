#!/bin/sh
# A folder once configured with a test build's settings, configured again by
# scripts/configure.sh without them, keeps none of them (what scripts/build.sh
# does to build/). $1: the source folder, $2: a scratch folder.
set -eu
source=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/test"
echo "not a certificate" >"$scratch/ca.pem"
switches="-DNEBRI_BUILD_PAGE=OFF -DNEBRI_BUILD_SHELL=OFF -DNEBRI_BUILD_TESTS=OFF"
cmake -S "$source" -B "$scratch/build" -G Ninja $switches \
  -DNEBRI_EDITOR_SITE=http://127.0.0.1:9 -DNEBRI_MAIN_SITE=http://127.0.0.1:9 \
  -DNEBRI_CONTACT_SIGNING_KEY=test-key -DNEBRI_EXTRA_ROOTS="$scratch/ca.pem" \
  -DNEBRI_LSP_DIGEST_LUA=AB12 -DNEBRI_LSP_DIGEST_TYPESCRIPT=CD34 -DNEBRI_LSP_RUNTIME_DIGEST=EF56 >/dev/null
cp "$scratch/build/CMakeCache.txt" "$scratch/test/CMakeCache.txt"
check="$source/scripts/check-product-build.sh"
if "$check" "$scratch/build" "$scratch/test" 2>/dev/null; then
  echo "FAILED: the check did not see the test settings in a test-configured folder"
  exit 1
fi
"$source/scripts/configure.sh" "$scratch/build" $switches
"$check" "$scratch/build" "$scratch/test" || { echo "FAILED: test settings outlived scripts/configure.sh"; exit 1; }
grep -q '^NEBRI_EDITOR_SITE:STRING=https://editor.nebri.app$' "$scratch/build/CMakeCache.txt" ||
  { echo "FAILED: the maker's editor site was not set again"; exit 1; }
rm -rf "$scratch"
