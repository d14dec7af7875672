#!/bin/sh
# Installs what is missing, builds and starts the calendar.
set -e
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
exec "${TELLARO_BUILD_DIR:-build}/src/tellaro32" "$@"
