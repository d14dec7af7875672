#!/bin/sh
# The real calendar and the real tellaro-cli on one calendar: a command run
# with an empty environment (as from cron: no session bus, no runtime
# directory) goes through the calendar and reads as a run alone would; the
# channel is the user's alone; a stopped calendar makes the command fail in
# its bound and nothing is written, then or later; read-outs (exports,
# printing, the wallpaper) show what the window holds unsaved; a setting set
# meanwhile survives the calendar's end; a folder with a path too long for a
# socket address is served too.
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
"$CLI" --data-dir "$D" settings set Actions wpCommand "cp %f $TELLARO_HOME/desk.bmp" ||
    fail "wallpaper command"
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
# The calendar may already have hung up when the request goes.
try:
    s.sendall((json.dumps({"command": "notes", "args": ["add", "2030-05-04", "intruder"],
                           "cwd": "/", "deadline": time.time() * 1000 + 10000}) + "\n").encode())
    s.settimeout(5)
    print(s.recv(100) == b"")
except (BrokenPipeError, ConnectionResetError):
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

# The calendar is found however its folder is spelt: through a link, without
# the trailing slash, relative to the working directory.
ln -s "$TELLARO_HOME" "$TELLARO_HOME/via" || fail "link"
N=0
for SPELT in "$TELLARO_HOME/via/" "$TELLARO_HOME" ".."; do
    N=$((N + 1))
    (cd "$XDG_RUNTIME_DIR" && env -i HOME="$TELLARO_HOME" XDG_CONFIG_HOME="$XDG_CONFIG_HOME" \
        "$CLI" --data-dir "$SPELT" notes add 2030-05-04 "spelt $N") ||
        fail "notes add through $SPELT: status $?"
done
HANDED=$(cron notes get 2030-05-04) || fail "read after the spellings"
[ "$HANDED" = '{"date":"2030-05-04","notes":["before","from cron","spelt 1","spelt 2","spelt 3"]}' ] ||
    fail "after the spellings: $HANDED"

# What the window holds unsaved is in what the read-out commands make from
# cron: the calendar saves it before they read (the wallpaper, which also
# remembers settings, is made by the calendar itself).
MARK=Unsavedmark42
TODAY=$(date +%F)
O="$TELLARO_HOME/out"; mkdir -p "$O"
cron wallpaper make --size 640x480 >/dev/null || fail "first wallpaper"
cp "$TELLARO_HOME/desk.bmp" "$O/before.bmp" || fail "the wallpaper command did not run"
W=""
for _ in $(seq 100); do
    W=$(xdotool search --onlyvisible --name '^Tellaro$' 2>/dev/null | head -1)
    [ -n "$W" ] && break
    sleep 0.1
done
[ -n "$W" ] || fail "no calendar window"
xdotool windowfocus --sync "$W" 2>/dev/null
xdotool key Return # the notes editor on today
NW=""
for _ in $(seq 50); do
    NW=$(xdotool search --onlyvisible --name '^Notes - ' 2>/dev/null | head -1)
    [ -n "$NW" ] && break
    sleep 0.1
done
[ -n "$NW" ] || fail "notes editor did not open"
xdotool windowfocus --sync "$NW" 2>/dev/null
xdotool type --delay 10 "$MARK"
sleep 0.5
grep -qs "$MARK" "$D"TL*.DAT && fail "the edit was saved before any read-out"
while IFS='|' read -r WHAT ARGS READ; do
    eval "cron $ARGS" >"$O/$WHAT.out" 2>"$O/$WHAT.err" </dev/null ||
        fail "$WHAT: status $? $(cat "$O/$WHAT.err")"
    eval "$READ" 2>/dev/null | grep -q "$MARK" || fail "$WHAT does not show the unsaved edit"
done <<ROWS
export-tld|export-tld --from $TODAY --to $(date -d "$TODAY + 1 day" +%F) --file "$O/x.tld"|cat "$O/x.tld"
export-ics|export-ics --from $TODAY --to $TODAY --file "$O/x.ics"|cat "$O/x.ics"
export-html|export-html --from $TODAY --to $TODAY --dir "$O/web"|cat "$O"/web/*.htm*
print|print --pdf "$O/x.pdf" --month $(date +%Y-%m) --yes|pdftotext "$O/x.pdf" -
ROWS
cron wallpaper make --size 640x480 >/dev/null || fail "second wallpaper"
cmp -s "$O/before.bmp" "$TELLARO_HOME/desk.bmp" && fail "the wallpaper does not show the unsaved edit"

kill "$PID"; wait "$PID"; PID=
[ -S "$SOCK" ] && fail "socket left behind"
grep -qs "$MARK" "$D"TL*.DAT || fail "the typed note was not saved at the end"
ALONE=$("$CLI" --data-dir "$D" notes get 2030-05-04)
[ "$ALONE" = "$HANDED" ] || fail "alone: $ALONE, handed: $HANDED"
"$CLI" --data-dir "$D" notes add 2030-13-04 "bad" 2>"$TELLARO_HOME/err3"; S3=$?
[ "$S1" = "$S3" ] && cmp -s "$TELLARO_HOME/err1" "$TELLARO_HOME/err3" ||
    fail "bad date handed ($S1: $(cat "$TELLARO_HOME/err1")) vs alone ($S3: $(cat "$TELLARO_HOME/err3"))"
[ "$("$CLI" --data-dir "$D" settings get Sound ISounds)" = -1 ] || fail "setting lost at the end"

# A folder whose path (200 bytes) is longer than a socket address holds is
# served all the same, its socket as private.
LONG="$TELLARO_HOME/$(head -c $((198 - ${#TELLARO_HOME})) /dev/zero | tr '\0' d)/"
[ ${#LONG} = 200 ] || fail "long path is ${#LONG} bytes"
mkdir -m 700 "$LONG" || fail "long folder"
"$CAL" /DFDIR "$LONG" >"$TELLARO_HOME/cal2.log" 2>&1 &
PID=$!
for _ in $(seq 100); do [ -S "$LONG.tellaro.sock" ] && break; sleep 0.1; done
[ -S "$LONG.tellaro.sock" ] || fail "no socket in the long folder: $(cat "$TELLARO_HOME/cal2.log")"
[ "$(stat -c %a "$LONG.tellaro.sock")" = 600 ] || fail "long socket mode"
cron() { env -i HOME="$TELLARO_HOME" XDG_CONFIG_HOME="$XDG_CONFIG_HOME" "$CLI" --data-dir "$LONG" "$@"; }
cron notes add 2030-05-04 "long way" || fail "handed notes add in the long folder: status $?"
cron export-tld --from 2030-05-04 --to 2030-05-05 --file "$O/long.tld" >/dev/null ||
    fail "export in the long folder"
grep -q "long way" "$O/long.tld" || fail "the long folder's export misses its note"
# The settings are the user's, for every calendar: one set for the calendar
# that is not open is refused, since the open one would write over it.
env -i HOME="$TELLARO_HOME" XDG_CONFIG_HOME="$XDG_CONFIG_HOME" "$CLI" --data-dir "$D" \
    settings set Sound ISounds 0 2>"$O/err4"; S4=$?
[ "$S4" = 2 ] && grep -q "a calendar is open on another folder" "$O/err4" ||
    fail "setting beside a calendar on another folder: $S4 $(cat "$O/err4")"
kill "$PID"; wait "$PID"; PID=
[ -e "$LONG.tellaro.sock" ] && fail "long socket left behind"
[ "$("$CLI" --data-dir "$D" settings get Sound ISounds)" = -1 ] || fail "setting changed after all"
[ "$("$CLI" --data-dir "$LONG" notes get 2030-05-04)" = '{"date":"2030-05-04","notes":["long way"]}' ] ||
    fail "long folder's note"
echo PASS
