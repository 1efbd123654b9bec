#!/usr/bin/env bash
# The real program on a real X server with a window manager, its keys held down for three seconds while the
# number rolls, with the X server's own auto-repeat: each hold is one press, so one stop. Started without a
# session bus, the program leaves no bus of its own behind. Run under xvfb-run; the program is $1.
set -euo pipefail
program=$1
work=$(mktemp -d)
openbox >/dev/null 2>&1 &
manager=$!
trap 'kill "$manager" 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
# Buses that D-Bus started for this test's program, which found none (known by the data folder it was given:
# other tests running beside this one may start theirs on a display of the same number).
autolaunched() {
    for bus in $(pgrep -f "dbus-launch --autolaunch" || true); do
        tr '\0' '\n' <"/proc/$bus/environ" 2>/dev/null | grep -qxF "XDG_DATA_HOME=$work" && echo "$bus" || true
    done | wc -l
}
buses=$(autolaunched)
# Where a start hangs, where it hangs.
hung() {
    echo "FAIL: no window for $1"
    cat "$work/output"
    if kill -0 "$pid" 2>/dev/null && command -v gdb >/dev/null; then
        gdb -p "$pid" -batch -ex "thread apply all bt" 2>&1 | grep -E '^(Thread|#)' | head -80
    fi
    exit 1
}
stops() { cat "$work"/prize-draw/journals/*.journal 2>/dev/null | grep -c $'^[0-9a-f]\{8\} stop\t' || true; }
for key in Return space Next; do
    rm -rf "$work/prize-draw"
    env -u DBUS_SESSION_BUS_ADDRESS XDG_DATA_HOME="$work" QT_QPA_PLATFORM=xcb "$program" >"$work/output" 2>&1 &
    pid=$!
    # Asked again until it answers: xdotool gives up on a window that goes away while it looks at it.
    shown=""
    for _ in $(seq 1 600); do
        xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 && shown=1 && break
        sleep 0.1
    done
    [ -n "$shown" ] || hung "$key"
    sleep 1
    for hold in 1 2; do
        xdotool key "$key"  # rolling
        sleep 0.3
        before=$(stops)
        xdotool keydown "$key"
        sleep 3
        xdotool keyup "$key"
        # A machine under load may take a moment to stop; then no second stop may follow.
        for _ in $(seq 1 30); do [ "$(stops)" -gt "$before" ] && break; sleep 0.1; done
        sleep 0.5
        after=$(stops)
        if [ "$((after - before))" -ne 1 ]; then
            echo "FAIL: $key held for 3 s made $((after - before)) stops"
            kill "$pid" 2>/dev/null || cat "$work/output"
            exit 1
        fi
    done
    kill "$pid" 2>/dev/null || { echo "FAIL: the program ended by itself"; cat "$work/output"; exit 1; }
    wait "$pid" 2>/dev/null || true
done
if [ "$(autolaunched)" -ne "$buses" ]; then
    echo "FAIL: the program left a session bus of its own running"
    exit 1
fi
echo "4 passed, 0 failed: no bus left behind, and Enter, Space and PageDown held for 3 s under the X server's repeat are one press each"
