#!/bin/bash
# Installs what is missing, builds, starts the test services, runs every test
# and stops the services again, whatever the outcome.
set -e
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
BUILD="${TELLARO_BUILD_DIR:-build}"
SERVICES="$(mktemp -d /tmp/tellaro-services-XXXXXX)"
trap './scripts/services.sh stop "$SERVICES"; rm -rf "$SERVICES"' EXIT
./scripts/services.sh start "$SERVICES"
# shellcheck disable=SC1091
. "$SERVICES/env"
set +e
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" "$@"
status=$?
exit $status
