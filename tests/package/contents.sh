#!/bin/sh
# The package holds the programs, the desktop entry and AppStream metadata (both
# valid), the icons at every size (really that size), the manual pages and the
# completion.
# usage: contents.sh DEB_PREFIX
set -u
deb="$1$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "FAIL: no package $deb"; exit 1; }
fail=0
listing="$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')"
want="/usr/bin/tellaro32 /usr/bin/tellaro-cli /usr/bin/datapurge
/usr/share/applications/com.norvalesoftware.Tellaro.desktop
/usr/share/metainfo/com.norvalesoftware.Tellaro.metainfo.xml
/usr/share/icons/hicolor/scalable/apps/com.norvalesoftware.Tellaro.svg
/usr/share/man/man1/tellaro32.1.gz /usr/share/man/man1/tellaro-cli.1.gz
/usr/share/man/man1/datapurge.1.gz
/usr/share/bash-completion/completions/tellaro-cli
/usr/share/doc/tellaro/copyright /usr/share/doc/tellaro/changelog.gz"
for size in 16 22 24 32 48 64 128 256 512; do
    want="$want /usr/share/icons/hicolor/${size}x${size}/apps/com.norvalesoftware.Tellaro.png"
done
for path in $want; do
    printf '%s\n' "$listing" | grep -qx "$path" || { echo "FAIL: $path is not in the package"; fail=1; }
done
# Nothing outside /usr.
outside="$(printf '%s\n' "$listing" | grep -v -e '^/$' -e '^/usr/' -e '^/usr$')"
[ -z "$outside" ] || { echo "FAIL: the package installs outside /usr: $outside"; fail=1; }

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
dpkg -x "$deb" "$tmp"
desktop-file-validate "$tmp/usr/share/applications/com.norvalesoftware.Tellaro.desktop" ||
    { echo "FAIL: desktop entry"; fail=1; }
appstreamcli validate --no-net "$tmp/usr/share/metainfo/com.norvalesoftware.Tellaro.metainfo.xml" ||
    { echo "FAIL: AppStream metadata"; fail=1; }
for png in "$tmp"/usr/share/icons/hicolor/*x*/apps/com.norvalesoftware.Tellaro.png; do
    size="$(basename "$(dirname "$(dirname "$png")")")"
    file -b "$png" | grep -q "^PNG image data, ${size%x*} x ${size#*x}," ||
        { echo "FAIL: $png is $(file -b "$png")"; fail=1; }
done
# The icon is the program's own: its largest rendering is not blank.
colours="$(convert "$tmp/usr/share/icons/hicolor/256x256/apps/com.norvalesoftware.Tellaro.png" \
    -format '%k' info:)"
[ "${colours:-0}" -gt 3 ] || { echo "FAIL: the 256 px icon has $colours colours"; fail=1; }
[ "$fail" -eq 0 ] || exit 1
echo "contents: ok"
