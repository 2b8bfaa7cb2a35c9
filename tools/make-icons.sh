#!/bin/sh
# Makes the icon's bitmaps from assets/icon/velmora.svg: velmora-NN.png for the sizes the
# window, the desktop entry, the page and the installer use, and velmora.ico for the Windows
# programs. A developer's step after the drawing changes: the outputs are committed, so that no
# build needs the two tools (Debian packages librsvg2-bin and icoutils).
# Usage: tools/make-icons.sh
set -eu
cd "$(dirname "$0")/../assets/icon"
for tool in rsvg-convert icotool; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "make-icons.sh: $tool is missing (apt-get install librsvg2-bin icoutils)" >&2
        exit 1
    }
done
for size in 16 24 32 48 64 128 192 256 512; do
    rsvg-convert -w "$size" -h "$size" velmora.svg -o "velmora-$size.png"
done
# The .ico holds the sizes Explorer and the task bar ask for; 256 stays compressed as PNG.
icotool -c -o velmora.ico velmora-16.png velmora-24.png velmora-32.png velmora-48.png \
    velmora-64.png -r velmora-256.png
# 24 is only wanted inside the .ico.
rm -f velmora-24.png
