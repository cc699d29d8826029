#!/bin/sh
# Builds the test build into build-test/: the editor pointed at a loopback
# server with a throwaway authority, a test key and test pack digests, kept
# in build-test/online-test (see scripts/online-test-settings.sh). The
# product build in build/ is left as it is.
set -eu
cd "$(dirname "$0")/.."
settings=$(scripts/online-test-settings.sh build-test/online-test)
exec scripts/build.sh $settings
