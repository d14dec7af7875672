#!/bin/sh
# Installs the package with apt, runs the programs from /usr/bin, finds the
# manual page and the completion as a user's shell would, then purges the
# package and checks nothing of it is left. Changes the machine: runs only when
# CI is set (a throwaway machine), and needs root.
# usage: install.sh DEB_PREFIX SOURCE_DIR
set -u
if [ -z "${CI:-}" ]; then
    echo "skipped: installs into /usr, so it runs only when CI is set"
    exit 77
fi
deb="$1$(dpkg --print-architecture).deb"
src="$2"
[ -f "$deb" ] || { echo "FAIL: no package $deb"; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "FAIL: needs root to install"; exit 1; }
tmp="$(mktemp -d)"
purged=0
cleanup() {
    [ "$purged" -eq 1 ] || DEBIAN_FRONTEND=noninteractive apt-get purge -y tellaro >/dev/null 2>&1
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb" || fail "apt-get install $deb"
dpkg -L tellaro >"$tmp/files" || fail "dpkg knows no package tellaro"

for p in tellaro32 tellaro-cli datapurge; do
    [ "$(command -v "$p")" = "/usr/bin/$p" ] || fail "$p is not found as /usr/bin/$p"
done
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_DATA_HOME="$tmp/home/.local/share"
export XDG_STATE_HOME="$tmp/home/.local/state" XDG_RUNTIME_DIR="$tmp/run" QT_QPA_PLATFORM=offscreen
unset TELLARO_HOME
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/Norvale Software"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[Interface]\nuseTips=False\n' >"$XDG_CONFIG_HOME/Norvale Software/Tellaro.conf"
cd "$tmp" || exit 1

mkdir "$tmp/cal"
tellaro-cli --home "$tmp/cal" notes add 2027-03-04 "Installed" || fail "tellaro-cli notes add"
tellaro-cli --home "$tmp/cal" notes get 2027-03-04 | grep -q Installed || fail "tellaro-cli notes get"
# The default calendar, as a user who never set anything has it.
timeout 60 tellaro32 /X || fail "tellaro32 /X exited with $?"
cmp -s "$src/resources/holidays/holidays.tlh" "$XDG_DATA_HOME/Norvale Software/Tellaro/holidays.tlh" ||
    fail "tellaro32 did not copy the holidays file into the default calendar"
timeout 20 datapurge || fail "datapurge exited with $?"

page="$(man -w tellaro-cli)" || fail "man -w tellaro-cli finds no page"
[ "$page" = /usr/share/man/man1/tellaro-cli.1.gz ] || fail "man -w tellaro-cli gives $page"
for p in tellaro32 datapurge; do
    man -w "$p" >/dev/null || fail "man -w $p finds no page"
done
"$src/tests/package/completion.sh" tellaro-cli loader || fail "the installed completion"

DEBIAN_FRONTEND=noninteractive apt-get purge -y tellaro || fail "apt-get purge tellaro"
purged=1
dpkg -s tellaro >/dev/null 2>&1 && fail "tellaro is still known to dpkg after the purge"
left=0
while IFS= read -r path; do
    case "$path" in
    /usr/share/doc/tellaro | /usr/share/doc/tellaro/*) ;;
    *) [ -d "$path" ] && [ ! -L "$path" ] && continue ;; # shared folders stay
    esac
    if [ -e "$path" ] || [ -L "$path" ]; then
        echo "left behind: $path"
        left=1
    fi
done <"$tmp/files"
[ "$left" -eq 0 ] || fail "the purge left files of the package in /usr"
echo "install: ok"
