#!/bin/sh
# Builds the page and the editor into build/, pointed at the maker's sites.
# Further options are handed to CMake (scripts/test.sh points a test build at
# a loopback server this way); the contact signing key comes from the
# environment variable NEBRI_CONTACT_SIGNING_KEY (none when unset).
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNEBRI_EDITOR_SITE=https://editor.nebri.app -DNEBRI_MAIN_SITE=https://nebri.app \
  -DNEBRI_CONTACT_SIGNING_KEY="${NEBRI_CONTACT_SIGNING_KEY-}" -DNEBRI_EXTRA_ROOTS= "$@" >/dev/null
cmake --build build
