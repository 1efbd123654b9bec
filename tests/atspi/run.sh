#!/usr/bin/env bash
# Runs the real program on a virtual X server with the accessibility bus of a private session, and reads
# its window as a screen reader would. Run under dbus-run-session and xvfb-run; the program is $1.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
data=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$data"' EXIT
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
sleep 1
XDG_DATA_HOME=$data QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" &
pid=$!
# Debian's Python, which has the AT-SPI bindings (python3-gi, gir1.2-atspi-2.0).
/usr/bin/python3 "$here/read_window.py"
