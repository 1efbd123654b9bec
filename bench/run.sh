#!/usr/bin/env bash
# Builds and runs the benchmarks on a virtual X server of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --workflow --preset default
display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
# Qt wants a runtime folder of the user's own, which a desktop session has.
if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    runtime=$XDG_RUNTIME_DIR
fi
trap 'kill $server; [[ -z ${runtime:-} ]] || rm -rf "$runtime"' EXIT
sleep 1
export DISPLAY=$display QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR
# Start-up as on a desktop, which has a session bus (without one, each start spawns its own).
dbus-run-session -- build/default/bench/bench-prize-draw startup 21
build/default/bench/bench-prize-draw roll "$server" 3
build/default/bench/bench-prize-draw stop 20
build/default/bench/bench-prize-draw stop-x 200
build/default/bench/bench-prize-draw resume 11
build/default/bench/bench-prize-draw participants 7
build/default/bench/bench-prize-draw pick

build/default/bench/bench-prize-draw scale 3
build/default/bench/bench-prize-draw sheets 3

# Full screen on a projector and at 4K, each on an X server of that size, under a window manager (openbox),
# where full screen is what a desktop makes of it; the benchmark fails where it does not cover the screen.
for size in 1920x1080 3840x2160; do
    display=:$((100 + RANDOM % 800))
    Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
    big=$!
    sleep 1
    DISPLAY=$display openbox >/dev/null 2>&1 &
    manager=$!
    sleep 1
    DISPLAY=$display build/default/bench/bench-prize-draw roll "$big" 3 full
    # The stage of an event from a file on the same screen: start-up, roll and reveal.
    DISPLAY=$display build/default/bench/bench-prize-draw stage "$big" 3
    kill $manager $big
done

# Rolling with the accessibility bridge on and a screen reader listening to every name change, on a private
# session bus with its own accessibility bus.
dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    display=:$((100 + RANDOM % 800))
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    server=$!
    sleep 1
    /usr/bin/python3 -c "
import gi
gi.require_version(\"Atspi\", \"2.0\")
from gi.repository import Atspi
listener = Atspi.EventListener.new(lambda event: None)
listener.register(\"object:property-change:accessible-name\")
Atspi.event_main()" &
    reader=$!
    sleep 1
    echo "with a screen reader listening:"
    DISPLAY=$display QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 build/default/bench/bench-prize-draw roll "$server" 3
    kill $reader $server'
