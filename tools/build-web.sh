#!/bin/sh
# Builds the page that converts in the browser into web/dist: the converter as WebAssembly
# (Debian's emscripten), the page and its scripts, the window's captions and defaults
# (form-table.js), the fonts texts are drawn with (fetched by the page only for a run that
# draws texts) with their licence, and three.js from the npm package that
# web/package.json pins. Installs emscripten and node/npm when missing.
# Usage: tools/build-web.sh [BUILD_DIR]   (default build-web)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build-web}

missing=""
command -v emcmake >/dev/null 2>&1 || missing="$missing emscripten"
command -v npm >/dev/null 2>&1 || missing="$missing npm"
command -v cmake >/dev/null 2>&1 || missing="$missing cmake make"
[ -f /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf ] || missing="$missing fonts-ipafont-gothic"
[ -f /usr/share/fonts/opentype/ipafont-mincho/ipam.ttf ] || missing="$missing fonts-ipafont-mincho"
if [ -n "$missing" ]; then
    if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
    $sudo apt-get update
    # shellcheck disable=SC2086
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
fi

# Emscripten's JavaScript optimizer needs acorn, which Debian keeps where only its own node looks.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_GUI=OFF
cmake --build "$build" -j2 --target velmora-web velmora-web-table

dist=web/dist
rm -rf "$dist"
mkdir -p "$dist"
cp web/src/* "$dist"/
cp "$build"/bin/velmora.mjs "$build"/bin/velmora.wasm "$build"/bin/form-table.js \
    "$build"/bin/messages.js "$dist"/
# The drawing the worker converts once while the page waits for files.
cp samples/sample.jww "$dist"/warm-up.jww
# The release number for the page's footer, from the one place CMake keeps it.
version=$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
echo "export const VELMORA_VERSION = \"$version\";" >"$dist"/version.js
mkdir -p "$dist"/fonts
cp /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf /usr/share/fonts/opentype/ipafont-mincho/ipam.ttf \
    "$dist"/fonts/
cp /usr/share/doc/fonts-ipafont-gothic/copyright "$dist"/fonts/IPA_Font_License.txt
(cd web && npm ci --no-audit --no-fund --loglevel=error)
cp web/node_modules/three/build/three.module.js web/node_modules/three/build/three.core.js "$dist"/
jsm=web/node_modules/three/examples/jsm
rm -rf "$dist"/addons
mkdir -p "$dist"/addons/controls
cp $jsm/controls/OrbitControls.js "$dist"/addons/controls/
# The project's icon for the tab, the installed page and the manifest; a tree without it still
# builds the page, only without icons.
for icon in velmora.svg:icon.svg velmora-32.png:icon-32.png velmora-192.png:icon-192.png \
    velmora-512.png:icon-512.png; do
    if [ -f "assets/icon/${icon%%:*}" ]; then
        cp "assets/icon/${icon%%:*}" "$dist/${icon#*:}"
    else
        echo "note: assets/icon/${icon%%:*} is missing; the page is built without it"
    fi
done
# The files the service worker keeps for use without the network, and a version that changes
# with any of them.
(
    cd "$dist"
    files=$(find . -type f ! -name precache.json ! -name service-worker.js ! -path './fonts/*' | sed 's|^\./||' | sort)
    version=$(cat $files | sha256sum | cut -c1-16)
    {
        printf '{"version": "%s", "files": ["./"' "$version"
        for f in $files; do printf ', "%s"' "$f"; done
        printf ']}\n'
    } > precache.json
)
echo "web/dist: $(du -sk "$dist" | cut -f1) KiB"
