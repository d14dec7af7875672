#!/bin/sh
# Starts the real calendar on the X display: "/X" must do the whole start-up
# and end by itself with status 0; a second start while one runs must end at
# once with status 0 and show nothing; windows resized below their minimum
# are raised to it.
set -u
BIN="$1"
export TELLARO_HOME="$(mktemp -d)"
export XDG_CONFIG_HOME="$TELLARO_HOME/.config" XDG_RUNTIME_DIR="$TELLARO_HOME/run"
mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
trap 'rm -rf "$TELLARO_HOME"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Resizes window $1 to $2 x $3 and expects it to end up $4 x $5.
expect_size() {
    xdotool windowsize "$1" "$2" "$3"
    for _ in $(seq 30); do
        WIDTH=0 HEIGHT=0
        eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)"
        [ "${WIDTH}x${HEIGHT}" = "$4x$5" ] && return 0
        sleep 0.1
    done
    echo "window $1 resized to $2x$3 is ${WIDTH}x${HEIGHT}, not $4x$5"
    return 1
}

# Waits up to 5 s for a visible window whose name matches $1; prints its id.
wait_window() {
    for _ in $(seq 50); do
        w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.1
    done
    return 1
}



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

# A note typed into the real window reaches today's line of the year file when
# the calendar is told to end.
rm -f "$TELLARO_HOME"/TL*.DAT
"$BIN" & cal=$!
wid=""
for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --name "^Tellaro\$" 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.1
done
[ -n "$wid" ] || { kill $cal; fail "calendar window did not appear"; }
sleep 1
# The splash may have carried the name first: take the window shown now.
wid=$(wait_window "^Tellaro\$") || { kill $cal; fail "calendar window gone"; }
# No window manager here: the program itself keeps its minimum size.
expect_size "$wid" 100 100 200 166 || { kill $cal; fail "calendar below its minimum"; }
xdotool windowsize "$wid" 760 560; sleep 0.5
xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool key Return                       # opens the notes editor on today
nw=""
for _ in $(seq 50); do
    nw=$(xdotool search --onlyvisible --name "^Notes - " 2>/dev/null | head -1)
    [ -n "$nw" ] && break
    sleep 0.1
done
[ -n "$nw" ] || { kill $cal; fail "notes editor did not open"; }
xdotool windowfocus --sync "$nw" 2>/dev/null
xdotool type --delay 10 "Smoke note"
expect_size "$nw" 100 60 166 100 || { kill $cal; fail "notes editor below its minimum"; }
xdotool key Escape
sleep 0.5
# Ending the session (SIGTERM) closes the calendar the normal way, saving.
kill -TERM $cal
for _ in $(seq 100); do
    kill -0 $cal 2>/dev/null || break
    sleep 0.1
done
kill -0 $cal 2>/dev/null && { [ -n "${SMOKE_SHOT:-}" ] && import -window root "$SMOKE_SHOT"; kill $cal; fail "SIGTERM did not end the calendar"; }
wait $cal || fail "calendar exited with $?"
year=$(date +%Y); month=$(date +%-m); day=$(date +%-d)
file="$TELLARO_HOME/TL$year.DAT"
[ -f "$file" ] || fail "no notes file $file"
line=$(( (month - 1) * 32 + day + 1 ))
got=$(sed -n "${line}p" "$file" | tr -d '\r')
[ "$got" = "Smoke note" ] || fail "line $line of $file is '$got'"
[ "$(wc -l < "$file")" -eq 385 ] || fail "$file is not 385 lines"

echo "smoke: ok"
