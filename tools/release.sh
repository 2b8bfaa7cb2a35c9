#!/bin/sh
# An extra script for making a release: every artefact of the checked-out commit into dist/,
#   velmora-VERSION-win64.zip   the portable Windows programs (tools/build-windows.sh)
#   velmora-VERSION-x64.msi     the Windows installer (packaging/windows/make-msi.sh)
#   velmora_VERSION_amd64.deb   the Debian package (CPack, cmake/LinuxPackage.cmake)
#   velmora-web-VERSION.tar.gz  the page (tools/build-web.sh)
# with SHA256SUMS, each from a clean build. tools/check-release.sh checks them.
# Usage: tools/release.sh           builds in fresh folders under dist-build/
#        tools/release.sh --reuse   packs from build-windows, build-ci and web/dist instead,
#                                   which .ci/run has just built from the same clean clone
#                                   (build-ci configured with the package's install prefix)
set -eu
cd "$(dirname "$0")/.."
reuse=0
[ "${1:-}" = --reuse ] && reuse=1
if [ -n "$(git status --porcelain --untracked-files=no 2>/dev/null)" ]; then
    echo "release.sh: the tree differs from its commit; commit or stash first" >&2
    exit 1
fi
tools/install-deps.sh release
version=$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
launcher=""
command -v ccache >/dev/null 2>&1 && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
deb_options="-DCMAKE_INSTALL_PREFIX=/usr -DVELMORA_INSTALL_FONTS=OFF"
if [ $reuse = 1 ]; then
    windows=build-windows native=build-ci web=""
else
    rm -rf dist-build
    windows=dist-build/windows native=dist-build/deb web=dist-build/web
fi
mkdir -p dist
rm -f dist/SHA256SUMS dist/velmora-"$version"-* dist/velmora_"$version"_* \
    dist/velmora-web-"$version".tar.gz

# The zip, and the installer from the zip's own folder.
tools/build-windows.sh "$windows"
packaging/windows/make-msi.sh "$windows/stage/velmora-$version" "$version" \
    "dist/velmora-$version-x64.msi"

# The package: both programs, built for /usr, the fonts left to Debian's font packages.
if [ $reuse = 1 ]; then
    # shellcheck disable=SC2086
    cmake "$native" $deb_options
else
    # shellcheck disable=SC2086
    # The tests' build type (GCC 12 reports false overlaps inside its string code at -O3),
    # without the tests; CPack strips the debugging information.
    cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON -DVELMORA_TESTS=OFF \
        $deb_options $launcher
fi
cmake --build "$native" -j2
rm -rf "$native/packages"
(cd "$native" && cpack -G DEB)
cp "$native/packages/velmora_${version}_amd64.deb" dist/

# The page, as a tar file of web/dist with fixed owners and times.
[ -n "$web" ] && tools/build-web.sh "$web"
stamp=$(git log -1 --format=%ct 2>/dev/null || date +%s)
tar -C web --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$stamp" \
    --transform "s,^dist,velmora-web-$version," -czf "dist/velmora-web-$version.tar.gz" dist

cd dist
sha256sum "velmora-$version-win64.zip" "velmora-$version-x64.msi" "velmora_${version}_amd64.deb" \
    "velmora-web-$version.tar.gz" >SHA256SUMS
cat SHA256SUMS
