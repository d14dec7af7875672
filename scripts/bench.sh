#!/bin/sh
# Builds the project into ./build (or $TELLARO_BUILD_DIR) and runs every
# benchmark executable (bench/bench_*), each printing its ratio lines.
# Benchmarks that need a display run offscreen when no DISPLAY is set.
set -e
cd "$(dirname "$0")/.."
BUILD="${TELLARO_BUILD_DIR:-build}"
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

[ -n "$DISPLAY" ] || export QT_QPA_PLATFORM=offscreen
failed=0
for exe in "$BUILD"/bench/bench_*; do
    [ -f "$exe" ] && [ -x "$exe" ] || continue
    echo "== $(basename "$exe")"
    if ! "$exe"; then
        echo "$(basename "$exe") failed" >&2
        failed=1
    fi
done
exit $failed
