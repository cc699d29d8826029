#!/bin/sh
# Builds the page and the editor into build/, pointed at the maker's sites
# (see scripts/configure.sh). Given CMake options, as scripts/build-test.sh
# gives a test build's, it builds into build-test/ instead: build/ is the
# product and never carries another build's settings.
set -eu
cd "$(dirname "$0")/.."
folder=build
[ $# -eq 0 ] || folder=build-test
scripts/configure.sh "$folder" "$@"
cmake --build "$folder"
