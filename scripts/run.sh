#!/usr/bin/env bash
# Sets up, builds and starts the prize draw; its arguments go to the program (an event file, --full-screen).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --workflow --preset default
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    echo "Start it on a desktop, or under a virtual X server: xvfb-run -a -s '-screen 0 1280x1024x24' scripts/run.sh" >&2
    exit 1
fi
exec build/default/src/prize-draw "$@"
