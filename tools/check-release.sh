#!/bin/sh
# Checks the artefacts tools/release.sh wrote into dist/: their sums, the file lists of the zip,
# the installer and the page, the package's contents and lintian; then installs, uses and
# removes the installer under Wine (in a prefix of its own), and, with --install, the package
# on this system (dpkg -i, velmora-cli on a drawing, velmora under Xvfb, dpkg -r; skipped when
# a velmora package is installed already, so that no one's own copy is removed).
# Usage: tools/check-release.sh [--install]
set -eu
cd "$(dirname "$0")/.."
version=$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip=dist/velmora-$version-win64.zip msi=dist/velmora-$version-x64.msi
deb=dist/velmora_${version}_amd64.deb web=dist/velmora-web-$version.tar.gz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "check-release.sh: $*" >&2
    exit 1
}
same() { # what expected got
    diff -u "$2" "$3" >"$work/diff" || { cat "$work/diff" >&2; fail "$1 differs"; }
}

(cd dist && sha256sum -c --quiet SHA256SUMS) || fail "SHA256SUMS do not match"

# The zip and the installer hold the same files.
windows_files="fonts/IPA_Font_License.txt fonts/ipag.ttf fonts/ipam.ttf readme-ja.txt sample.jww
velmora-cli.exe velmora.exe"
printf '%s\n' $windows_files >"$work/windows"
unzip -Z1 "$zip" | grep -v '/$' | sed "s,^velmora-$version/,," | sort >"$work/zip"
same "the zip's file list" "$work/windows" "$work/zip"
msiinfo export "$msi" File | tail -n +4 | cut -f3 | sed 's/.*|//' | sort >"$work/msi-names"
printf '%s\n' $windows_files | sed 's,.*/,,' | sort >"$work/windows-names"
same "the installer's file list" "$work/windows-names" "$work/msi-names"
echo "zip and installer: $(wc -l <"$work/zip") files each"

# The package.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's,^\.,,' | grep -v '/$' | sort >"$work/deb"
for f in /usr/bin/velmora /usr/bin/velmora-cli /usr/share/applications/velmora.desktop \
    /usr/share/mime/packages/velmora.xml /usr/share/icons/hicolor/48x48/apps/velmora.png \
    /usr/share/icons/hicolor/scalable/apps/velmora.svg /usr/share/man/man1/velmora-cli.1.gz \
    /usr/share/doc/velmora/copyright; do
    grep -qx "$f" "$work/deb" || fail "the package lacks $f"
done
dpkg-deb -f "$deb" Depends | grep -q fonts-ipafont-mincho || fail "the package does not depend on the fonts"
lintian --fail-on error "$deb"
echo "package: $(wc -l <"$work/deb") files, lintian without errors"

# The page.
tar -tzf "$web" >"$work/web"
for f in index.html app.js worker.js velmora.mjs velmora.wasm form-table.js version.js fonts/ipag.ttf; do
    grep -qx "velmora-web-$version/$f" "$work/web" || fail "the page lacks $f"
done
echo "page: $(grep -vc '/$' "$work/web") files"

# The installer under Wine: install quietly, convert with the installed CLI from the user's PATH
# (into a folder whose name is longer than 260 characters) and through the Send To entry's
# command line, remove quietly, and find nothing left.
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all HOME="$work/home"
mkdir -p "$HOME"
"$wine" wineboot -i >/dev/null 2>&1 || true
user=$WINEPREFIX/drive_c/users/$(whoami)
programs=$user/AppData/Local/Programs/Velmora
menu="$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Velmora"
sendto="$user/AppData/Roaming/Microsoft/Windows/SendTo/Velmora (3D に変換).lnk"
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
"$wine" msiexec /i "$(winpath "$PWD/$msi")" /qn || fail "msiexec /i failed"
for f in "$programs/velmora.exe" "$programs/fonts/ipag.ttf" "$menu/Velmora.lnk" \
    "$menu/Velmora 読んでください.lnk" "$sendto"; do
    [ -f "$f" ] || fail "not installed: $f"
done
long=$work/drawings
for i in 1 2 3 4 5 6 7 8 9 10 11 12; do long="$long/フォルダの名前が長い図面の置き場所-$i"; done
mkdir -p "$long"
cp samples/sample.jww "$long/"
"$wine" cmd /c velmora-cli --beside "$(winpath "$long/sample.jww")" >"$work/cli.log" ||
    { cat "$work/cli.log"; fail "the installed velmora-cli failed"; }
[ -f "$long/sample.dae" ] || fail "the installed velmora-cli wrote nothing"
grep -a -q 'velmora\.exe' "$sendto" || fail "the Send To entry does not start velmora.exe"
# The Send To entry's command line: the window with the sent file, writing to the desktop (the
# default), which this prefix keeps in $HOME.
cp samples/sample.jww "$work/sent.jww"
# Wine binds a prefix to the display of its first program: the server of the console programs
# above ends before the window starts on the virtual display.
"$wineserver" -w || true
xvfb-run -a "$wine" "$programs/velmora.exe" "$(winpath "$work/sent.jww")" >/dev/null 2>&1 &
for i in $(seq 120); do
    [ -f "$HOME/sent.dae" ] && break
    sleep 1
done
# Ends the window, the only program of this prefix.
"$wineserver" -k || true
wait || true
[ -f "$HOME/sent.dae" ] || fail "the window started as Send To converted nothing"
# The installed window keeps its settings in the user's folder, saved when its run started.
[ -f "$user/AppData/Roaming/Velmora/velmora.dat" ] && [ ! -e "$programs/velmora.dat" ] ||
    fail "the installed window did not keep its settings in %APPDATA%\\Velmora"
"$wine" msiexec /x "$(winpath "$PWD/$msi")" /qn || fail "msiexec /x failed"
"$wineserver" -w || true
for f in "$programs" "$menu" "$sendto" "$user/AppData/Roaming/Velmora"; do
    [ ! -e "$f" ] || fail "left after removal: $f"
done
! "$wine" reg query 'HKCU\Software\Velmora' >/dev/null 2>&1 || fail "registry key left after removal"
! "$wine" reg query 'HKCU\Environment' /v PATH 2>/dev/null | grep -q Velmora ||
    fail "PATH entry left after removal"
echo "installer: installed, converted through the CLI and Send To, removed without a trace"

[ "${1:-}" = --install ] || exit 0
if dpkg -s velmora >/dev/null 2>&1; then
    echo "package: a velmora package is installed already; install check skipped"
    exit 0
fi
dpkg -i "$deb" || { apt-get install -y -f; }
trap 'dpkg -r velmora >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
mkdir -p "$work/out"
corpus=$(find ../shared/corpus -maxdepth 1 -iname '*.jww' 2>/dev/null | head -1)
[ -n "$corpus" ] || corpus=samples/sample.jww
velmora-cli -o "$work/out" "$corpus" || fail "the installed velmora-cli failed"
cp samples/sample.jww "$work/window.jww"
# The window writes to the desktop (the default), which Qt finds as ~/Desktop.
mkdir -p "$work/user/Desktop"
HOME="$work/user" XDG_CONFIG_HOME="$work/user/.config" xvfb-run -a \
    sh -c 'echo $$ >"$1"; exec timeout 60 velmora "$2"' sh "$work/window.pid" "$work/window.jww" \
    >/dev/null 2>&1 &
for i in $(seq 60); do
    [ -f "$work/user/Desktop/window.dae" ] && break
    sleep 1
done
# Ends the window through the timeout that holds it.
[ -f "$work/window.pid" ] && kill "$(cat "$work/window.pid")" 2>/dev/null || true
wait || true
[ -f "$work/user/Desktop/window.dae" ] || fail "the installed window converted nothing"
# An installed copy works in the user's configuration folder, never beside the program.
[ -d "$work/user/.config/velmora" ] || fail "the installed window did not use ~/.config/velmora"
dpkg -r velmora
[ ! -e /usr/bin/velmora ] && [ ! -e /usr/bin/velmora-cli ] || fail "dpkg -r left the programs"
echo "package: installed, converted with velmora-cli and velmora, removed"
