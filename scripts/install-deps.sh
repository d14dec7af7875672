#!/bin/sh
# Installs every Debian 12 package the build, the calendar and the tests need.
set -e
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
PKGS="cmake g++ make pkg-config git
qt6-base-dev qt6-base-dev-tools libical-dev qt6-multimedia-dev qt6-qpa-plugins libqt6svg6
libgl-dev libsodium-dev libcurl4-openssl-dev qtkeychain-qt6-dev libsecret-1-0
gnome-keyring dbus-bin strace python3-pyatspi at-spi2-core
xvfb xdotool x11-utils xauth openbox trayer pulseaudio pulseaudio-utils sox
python3 python3-pyftpdlib python3-openssl openssl chromium nodejs python3-icalendar khal dunst dbus poppler-utils cups printer-driver-cups-pdf fonts-liberation2 imagemagick tidy
python3-vobject python3-recurring-ical-events radicale python3-caldav
desktop-file-utils appstream
libglib2.0-bin gsettings-desktop-schemas cinnamon-desktop-data mate-desktop-common
xfconf libxfconf-0-3 dbus-daemon dbus-bin dbus-session-bus-common file
debhelper dpkg-dev lintian man-db bash-completion"
missing=""
for p in $PKGS; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi
