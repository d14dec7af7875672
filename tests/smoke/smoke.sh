#!/bin/sh
# Starts the real calendar on the X display: "/X" must do the whole start-up
# and end by itself with status 0; a second start while one runs must end at
# once with status 0 and show nothing.
set -u
BIN="$1"
export TELLARO_HOME="$(mktemp -d)"
export XDG_CONFIG_HOME="$TELLARO_HOME/.config" XDG_RUNTIME_DIR="$TELLARO_HOME/run"
mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
trap 'rm -rf "$TELLARO_HOME"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

timeout 60 "$BIN" /X || fail "tellaro32 /X exited with $?"

"$BIN" & first=$!
# Wait for the first instance's window.
i=0
while ! xdotool search --name "Tellaro" >/dev/null 2>&1; do
    i=$((i + 1)); [ $i -gt 100 ] && { kill $first; fail "no window appeared"; }
    sleep 0.1
done
start=$(date +%s)
timeout 10 "$BIN" || { kill $first; fail "second instance exited with $?"; }
[ $(( $(date +%s) - start )) -le 3 ] || { kill $first; fail "second instance did not end at once"; }
kill -0 $first || fail "first instance died"
kill $first; wait $first 2>/dev/null
echo "smoke: ok"
