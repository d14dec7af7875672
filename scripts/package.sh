#!/bin/sh
# Builds dist/tellaro_<version>_<arch>.deb from the tree scripts/build.sh built
# (./build, or $TELLARO_BUILD_DIR), without compiling anything again.
# --build runs scripts/build.sh first.
set -e
cd "$(dirname "$0")/.."
ROOT="$PWD"
if [ "${1:-}" = "--build" ]; then
    ./scripts/build.sh
fi
BUILD="${TELLARO_BUILD_DIR:-build}"
if [ ! -f "$BUILD/CMakeCache.txt" ] || [ ! -x "$BUILD/src/tellaro32" ]; then
    echo "package.sh: $BUILD holds no built tree; run scripts/build.sh first (or pass --build)" >&2
    exit 1
fi
BUILD="$(cd "$BUILD" && pwd)"

# The package's version is the one the programs were built with.
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")"
logged="$(dpkg-parsechangelog -l debian/changelog -S Version)"
if [ "$version" != "$logged" ]; then
    echo "package.sh: the tree is version $version but debian/changelog's newest entry is $logged;" \
         "add an entry for $version" >&2
    exit 1
fi

# dpkg-buildpackage writes beside the source folder, so it works on a copy of
# debian/ inside the build tree and leaves the checkout untouched.
STAGE="$BUILD/deb/tellaro-$version"
rm -rf "$BUILD/deb"
mkdir -p "$STAGE"
cp -r debian "$STAGE/"
(
    cd "$STAGE"
    # -d: the build dependencies were needed for the tree, not for this step.
    TELLARO_BUILD="$BUILD" dpkg-buildpackage -b -d -us -uc >"$BUILD/deb/build.log" 2>&1
) || {
    cat "$BUILD/deb/build.log" >&2
    echo "package.sh: building the package failed (log above, also in $BUILD/deb/build.log)" >&2
    exit 1
}
arch="$(dpkg-architecture -q DEB_HOST_ARCH)"
deb="tellaro_${version}_${arch}.deb"
mkdir -p dist
mv "$BUILD/deb/$deb" "dist/$deb"
echo "$ROOT/dist/$deb"
