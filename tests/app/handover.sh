#!/bin/sh
# The real calendar and the real tellaro-cli on one calendar: a command run
# with an empty environment (as from cron: no session bus, no runtime
# directory) goes through the calendar and reads as a run alone would; the
# channel is the user's alone; a stopped calendar makes the command fail in
# its bound and nothing is written, then or later; a setting set meanwhile
# survives the calendar's end.
set -u
CAL="$1"
CLI="$2"
export TELLARO_HOME="$(mktemp -d)"
export XDG_CONFIG_HOME="$TELLARO_HOME/.config" XDG_RUNTIME_DIR="$TELLARO_HOME/run"
mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR" "$TELLARO_HOME"
PID=
cleanup() {
    [ -n "$PID" ] && { kill -CONT "$PID"; kill "$PID"; wait "$PID"; } 2>/dev/null
    rm -rf "$TELLARO_HOME"
}
trap cleanup EXIT
mkdir -p "$XDG_CONFIG_HOME/Norvale Software"
printf '[Interface]\nuseTips=False\n' >"$XDG_CONFIG_HOME/Norvale Software/Tellaro.conf"
D="$TELLARO_HOME/"
SOCK="$D.tellaro.sock"
fail() { echo "FAIL: $*"; exit 1; }
# tellaro-cli as cron runs it: nothing of the session in its environment.
cron() { env -i HOME="$TELLARO_HOME" XDG_CONFIG_HOME="$XDG_CONFIG_HOME" "$CLI" --data-dir "$D" "$@"; }

"$CLI" --data-dir "$D" notes set 2030-05-04 --note "before" || fail "first note"
"$CAL" >"$TELLARO_HOME/cal.log" 2>&1 &
PID=$!
for _ in $(seq 100); do [ -S "$SOCK" ] && break; sleep 0.1; done
[ -S "$SOCK" ] || fail "no socket beside the lock"
[ "$(stat -c %a "$SOCK")" = 600 ] || fail "socket mode $(stat -c %a "$SOCK")"
[ "$(stat -c %u "$SOCK")" = "$(id -u)" ] || fail "socket owner"

cron notes add 2030-05-04 "from cron" || fail "handed notes add: status $?"
cron notes add 2030-13-04 "bad" 2>"$TELLARO_HOME/err1"; S1=$?
HANDED=$(cron notes get 2030-05-04) || fail "handed notes get"
[ "$HANDED" = '{"date":"2030-05-04","notes":["before","from cron"]}' ] || fail "handed read: $HANDED"
cron settings set Sound ISounds -1 || fail "handed settings set"

# The channel answers only its user: a process of another user that gets as
# far as the socket is let go before anything runs.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
    chmod 711 "$D"; chmod 666 "$SOCK"
    OUT=$(setpriv --reuid=65534 --regid=65534 --clear-groups /usr/bin/python3 -c '
import json, socket, sys, time
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
s.sendall((json.dumps({"command": "notes", "args": ["add", "2030-05-04", "intruder"], "cwd": "/",
                       "deadline": time.time() * 1000 + 10000}) + "\n").encode())
s.settimeout(5)
try:
    print(s.recv(100) == b"")
except ConnectionResetError:
    print(True)' "$SOCK") || fail "other user could not connect at all"
    [ "$OUT" = True ] || fail "other user got an answer: $OUT"
    chmod 700 "$D"; chmod 600 "$SOCK"
fi

# A stopped calendar: the command fails in its bound, and once the calendar
# runs again the command it was handed does not run after all.
kill -STOP "$PID"
START=$(date +%s)
cron notes add 2030-05-04 "while stopped" 2>"$TELLARO_HOME/err2"; S2=$?
TOOK=$(( $(date +%s) - START ))
[ "$S2" = 1 ] || fail "stopped calendar: status $S2"
grep -q "did not answer within 10 seconds; nothing was changed" "$TELLARO_HOME/err2" ||
    fail "stopped calendar: $(cat "$TELLARO_HOME/err2")"
[ "$TOOK" -le 13 ] || fail "stopped calendar took $TOOK s"
kill -CONT "$PID"
sleep 1
AFTER=$(cron notes get 2030-05-04) || fail "read after the stop"
[ "$AFTER" = "$HANDED" ] || fail "after the stop: $AFTER"

kill "$PID"; wait "$PID"; PID=
[ -S "$SOCK" ] && fail "socket left behind"
ALONE=$("$CLI" --data-dir "$D" notes get 2030-05-04)
[ "$ALONE" = "$HANDED" ] || fail "alone: $ALONE, handed: $HANDED"
"$CLI" --data-dir "$D" notes add 2030-13-04 "bad" 2>"$TELLARO_HOME/err3"; S3=$?
[ "$S1" = "$S3" ] && cmp -s "$TELLARO_HOME/err1" "$TELLARO_HOME/err3" ||
    fail "bad date handed ($S1: $(cat "$TELLARO_HOME/err1")) vs alone ($S3: $(cat "$TELLARO_HOME/err3"))"
[ "$("$CLI" --data-dir "$D" settings get Sound ISounds)" = -1 ] || fail "setting lost at the end"
echo PASS
