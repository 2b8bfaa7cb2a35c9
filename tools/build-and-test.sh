#!/bin/sh
# Builds everything with warnings as errors and runs the tests ctest knows of this build: every
# native test, those with outside tools skipping when the tool is absent. The Windows build's
# tests under Wine and the fuzz harnesses run in .ci/run only.
# Usage: tools/build-and-test.sh [BUILD_DIR [extra cmake options...]]
# With VELMORA_CTEST_JUNIT=FILE, ctest also writes its report with every test's whole output
# there (JUnit XML), for .ci/run to find the skipped tests in.
set -eu
cd "$(dirname "$0")/.."
dir=${1:-build-test}
[ $# -gt 0 ] && shift
tools/install-deps.sh test
cmake -S . -B "$dir" -DVELMORA_WERROR=ON "$@"
tools/install-node-tools.sh "$dir"
cmake --build "$dir" -j2
if [ -n "${VELMORA_CTEST_JUNIT:-}" ]; then
    ctest --test-dir "$dir" --output-on-failure -j2 --output-junit "$VELMORA_CTEST_JUNIT" \
        --test-output-size-passed 100000000
else
    ctest --test-dir "$dir" --output-on-failure -j2
fi
