#!/bin/sh
# Configures the build in folder $1 for the maker's sites, then applies the
# CMake options after it. Every setting of this project is first removed from
# the folder's CMake cache, so nothing an earlier configuration set (a test
# build's loopback site, key, authority or pack digests) outlives it. The
# contact signing key comes from NEBRI_CONTACT_SIGNING_KEY (none when unset).
set -eu
cd "$(dirname "$0")/.."
folder=$1
shift
cmake -S . -B "$folder" -G Ninja -U 'NEBRI_*' -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNEBRI_EDITOR_SITE=https://editor.nebri.app -DNEBRI_MAIN_SITE=https://nebri.app \
  -DNEBRI_CONTACT_SIGNING_KEY="${NEBRI_CONTACT_SIGNING_KEY-}" "$@" >/dev/null
