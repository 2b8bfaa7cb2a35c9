#!/bin/sh
# Builds the command-line converter in build-sample (a folder of its own, so that the other
# builds keep their settings) and converts the bundled sample drawing into ./out.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh build
launcher=""
command -v ccache >/dev/null 2>&1 && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
cmake -S . -B build-sample -DVELMORA_TESTS=OFF -DVELMORA_GUI=OFF $launcher
cmake --build build-sample --target velmora-cli -j2
mkdir -p out
exec build-sample/bin/velmora-cli -o out samples/sample.jww
