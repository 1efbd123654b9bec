#!/usr/bin/env bash
# Installs the Debian 12 packages the program needs to build, run and test; quick when they are there.
set -euo pipefail

packages=(cmake g++ ninja-build qt6-base-dev qt6-translations-l10n libtoml11-dev libqrencode-dev zbar-tools libpulse-dev pulseaudio pulseaudio-utils libfontconfig-dev zlib1g-dev pkg-config libxcb-damage0-dev libxcb-xtest0-dev fonts-noto-cjk xvfb xauth openbox dbus
          at-spi2-core python3-gi gir1.2-atspi-2.0 xdotool imagemagick orca speech-dispatcher locales chromium)
[ "$#" -gt 0 ] && packages+=("$@")

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ "${#missing[@]}" -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null; then
    as_root=(sudo)
else
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Install them as root: apt-get install ${missing[*]}" >&2
    exit 1
fi
echo "Installing ${missing[*]}"
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
