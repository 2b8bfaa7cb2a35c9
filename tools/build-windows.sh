#!/bin/sh
# Cross-builds the Windows programs, the window velmora.exe and the command line
# velmora-cli.exe (Release, x86-64, statically linked), and packs them with
# the sample drawing, the Japanese read-me and the fonts texts are drawn with (with their
# licence) into dist/velmora-VERSION-win64.zip.
# Usage: tools/build-windows.sh [BUILD_DIR]   (default build-windows)
# With VELMORA_WINDOWS_TESTS=1 it also builds the tests (run them with ctest: they go through
# Wine).
set -eu
cd "$(dirname "$0")/.."
dir=${1:-build-windows}

packages="cmake make g++-mingw-w64-x86-64-posix zip python3 fonts-ipafont-gothic fonts-ipafont-mincho"
[ "${VELMORA_WINDOWS_TESTS:-0}" = 1 ] && packages="$packages wine64 xvfb xauth"
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
    $sudo apt-get update
    # shellcheck disable=SC2086
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
fi

tests=OFF
[ "${VELMORA_WINDOWS_TESTS:-0}" = 1 ] && tests=ON
launcher=""
command -v ccache >/dev/null 2>&1 && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DVELMORA_WERROR=ON -DVELMORA_GUI=OFF -DVELMORA_TESTS=$tests $launcher
cmake --build "$dir" -j2

# The tests run two at a time through one Wine prefix: made here once, so that the first two do
# not race to create it (one of them then fails to reach the Wine server it just started).
if [ "$tests" = ON ]; then
    wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
    wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
    prefix="$(cd "$dir" && pwd)/wineprefix"
    WINEPREFIX="$prefix" WINEDEBUG=-all "$wine" wineboot -i >/dev/null 2>&1 || true
    WINEPREFIX="$prefix" "$wineserver" -w || true
fi

version=$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
stage="$dir/stage/velmora-$version"
rm -rf "$dir/stage"
mkdir -p "$stage" dist
for exe in velmora.exe velmora-cli.exe; do
    [ -f "$dir/bin/$exe" ] && cp "$dir/bin/$exe" "$stage/"
done
x86_64-w64-mingw32-strip "$stage"/*.exe
cp samples/sample.jww "$stage/"
# The Japanese guide, made from README.ja.md as plain text with CR LF for Windows editors.
python3 tools/readme-text.py README.ja.md "$stage/readme-ja.txt"
# The program looks for its fonts in the folder fonts beside it; Debian's copyright file of the
# fonts holds their licence in Japanese and English.
mkdir -p "$stage/fonts"
cp /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf /usr/share/fonts/opentype/ipafont-mincho/ipam.ttf \
    "$stage/fonts/"
sed 's/$/\r/' /usr/share/doc/fonts-ipafont-gothic/copyright >"$stage/fonts/IPA_Font_License.txt"
zip="$PWD/dist/velmora-$version-win64.zip"
rm -f "$zip"
(cd "$dir/stage" && zip -q -r "$zip" "velmora-$version")
echo "dist/${zip##*/}: $(wc -c <"$zip") bytes"
