#!/bin/sh
# Builds the project into ./build (or $TELLARO_BUILD_DIR) and runs every
# benchmark executable (bench/bench_*), each printing its ratio lines.
set -e
cd "$(dirname "$0")/.."
BUILD="${TELLARO_BUILD_DIR:-build}"
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

# The start-up benchmark needs a real X display: without one, the services'
# Xvfb is started for the run.
if [ -z "$DISPLAY" ]; then
    services=$(mktemp -d)
    ./scripts/services.sh start "$services" >/dev/null
    . "$services/env"
    trap './scripts/services.sh stop "$services"' EXIT
fi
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
