#!/bin/sh
# lintian finds neither errors nor warnings in the package; a warning that must
# stay is overridden, with its reason, in debian/tellaro.lintian-overrides.
# usage: lintian.sh DEB_PREFIX (the package's path up to its architecture)
set -u
deb="$1$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "FAIL: no package $deb"; exit 1; }
lintian --fail-on error,warning --display-info --show-overrides "$deb"
status=$?
[ "$status" -eq 0 ] || { echo "FAIL: lintian reports errors or warnings (status $status)"; exit 1; }
echo "lintian: ok"
