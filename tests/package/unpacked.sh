#!/bin/sh
# The programs run from the package unpacked into a temporary folder: nothing
# they need is looked up in the source or build tree, tellaro-cli works on a new
# calendar, and tellaro32 /X copies the shipped holidays file and help pages
# into a new calendar.
# usage: unpacked.sh DEB_PREFIX SOURCE_DIR BUILD_DIR
set -u
deb="$1$(dpkg --print-architecture).deb"
src="$2"
build="$3"
[ -f "$deb" ] || { echo "FAIL: no package $deb"; exit 1; }
fail() { echo "FAIL: $*"; exit 1; }

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
dpkg -x "$deb" "$tmp/root"
bin="$tmp/root/usr/bin"
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_DATA_HOME="$tmp/home/.local/share"
export XDG_STATE_HOME="$tmp/home/.local/state" XDG_RUNTIME_DIR="$tmp/run" QT_QPA_PLATFORM=offscreen
unset TELLARO_HOME
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/Norvale Software"
chmod 700 "$XDG_RUNTIME_DIR"
# The tip of the day is a modal window; nobody is here to close it.
printf '[Interface]\nuseTips=False\n' >"$XDG_CONFIG_HOME/Norvale Software/Tellaro.conf"
cd "$tmp" || exit 1

for p in tellaro32 tellaro-cli datapurge; do
    missing="$(ldd "$bin/$p" | grep 'not found')"
    [ -z "$missing" ] || fail "$p lacks libraries: $missing"
    readelf -d "$bin/$p" | grep -qE 'R(UN)?PATH' && fail "$p carries a library search path"
done

version="$(dpkg-deb -f "$deb" Version)"
shown="$("$bin/tellaro-cli" --version)" || fail "tellaro-cli --version exited with $?"
# The version line pads the last part to two digits.
expected="$(echo "$version" | awk -F. '{printf "Tellaro vs %d.%d.%02d", $1, $2, $3}')"
[ "$shown" = "$expected" ] || fail "tellaro-cli --version says '$shown', the package is $version"

# tellaro-cli on a new, empty calendar folder.
cal="$tmp/cli-calendar"
mkdir "$cal"
"$bin/tellaro-cli" --home "$cal" notes add 2027-03-04 "Written from the package" ||
    fail "notes add exited with $?"
"$bin/tellaro-cli" --home "$cal" notes get 2027-03-04 | grep -qx '{"date":"2027-03-04","notes":\["Written from the package"\]}' ||
    fail "notes get does not give back the note"
[ "$("$bin/tellaro-cli" --home "$cal" kinds 2027-03-04)" = '{"audio":false,"notes":true,"schedule":false,"value":1}' ] ||
    fail "kinds: $("$bin/tellaro-cli" --home "$cal" kinds 2027-03-04)"

# tellaro32 on a new calendar, every file it touches recorded.
cal="$tmp/calendar"
mkdir "$cal"
TELLARO_HOME="$cal" strace -f -qq -e trace=%file -o "$tmp/files.log" timeout 60 "$bin/tellaro32" /X ||
    fail "tellaro32 /X exited with $?"
cmp -s "$src/resources/holidays/holidays.tlh" "$cal/holidays.tlh" ||
    fail "the shipped holidays file was not copied into the new calendar"
for page in "$src"/resources/help/*.html; do
    cmp -s "$page" "$cal/help/$(basename "$page")" || fail "help page $(basename "$page") was not copied"
done
if grep -F -e "$src" -e "$build" "$tmp/files.log" >"$tmp/tree.log"; then
    head -5 "$tmp/tree.log"
    fail "tellaro32 looked into the source or build tree"
fi

# datapurge ends at once, without a window, unless told /wipe.
timeout 20 "$bin/datapurge" || fail "datapurge without /wipe exited with $?"

# The completion and the manual pages work from the unpacked tree as well.
"$src/tests/package/completion.sh" "$bin/tellaro-cli" \
    "$tmp/root/usr/share/bash-completion/completions/tellaro-cli" || fail "completion"
for page in tellaro32 tellaro-cli datapurge; do
    warnings="$(MANWIDTH=80 man --warnings -l "$tmp/root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "$page(1): $warnings"
done
echo "unpacked: ok"
