#!/usr/bin/env bash
# The real program on an X server without a window manager: B while a question is open blacks out the screen,
# B again brings the question back, and the question takes the keys again (Enter answers its default, No),
# where nobody else gives the focus back; after it the window has the keys, and Alt+C over the black screen only
# brings the window back. Run under xvfb-run; the program is $1.
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
# Waits until the program shows this many windows; false after 10 s.
until_windows() {
    for _ in $(seq 1 100); do [ "$(windows)" -eq "$1" ] && return 0; sleep 0.1; done
    return 1
}
# Whether the winner list's empty foot, white in the window, is black.
black() { [ "$(import -window root -crop 1x1+$((X + 100))+$((Y + 600)) txt:- | grep -c '#000000')" -eq 1 ]; }
until_black() {
    for _ in $(seq 1 50); do
        if black; then [ "$1" = yes ] && return 0; else [ "$1" = no ] && return 0; fi
        sleep 0.1
    done
    return 1
}
fail() {
    echo "FAIL: $1"
    cat "$work/output"
    exit 1
}
journal() { cat "$work"/prize-draw/journals/*.journal 2>/dev/null || true; }
env -u DBUS_SESSION_BUS_ADDRESS XDG_DATA_HOME="$work" QT_QPA_PLATFORM=xcb "$program" >"$work/output" 2>&1 &
pid=$!
until_windows 1 || fail "no window"
window=$(xdotool search --onlyvisible --pid "$pid" | head -1)
eval "$(xdotool getwindowgeometry --shell "$window")"
# Without a window manager the keys go to the window under the pointer.
xdotool mousemove $((X + 600)) $((Y + 700))
sleep 0.5
xdotool key Return
sleep 0.5
xdotool key Return
for _ in $(seq 1 50); do journal | grep -q '^[0-9a-f]\{8\} stop' && break; sleep 0.1; done
# The clear button asks first.
xdotool mousemove $((X + 953)) $((Y + 634)) click 1
until_windows 2 || fail "the clear question did not open"
xdotool key b
until_windows 3 || fail "B did not black out the screen over the question"
xdotool key b
until_windows 2 || fail "B again did not bring the question back"
sleep 0.5
xdotool key Return
until_windows 1 || fail "the question took no key after the black screen: stranded"
journal | grep -q '^[0-9a-f]\{8\} stop' || fail "the stop was not journaled"
if journal | grep -q '^[0-9a-f]\{8\} clear'; then fail "Enter cleared the list: the question's default is No"; fi
# The window has the keys again: over the black screen (the window's own cover, with no dialog open) Alt+C
# only brings the window back, then Enter draws.
sleep 0.5
xdotool key b
until_black yes || fail "B did not black out the screen after the question"
xdotool key alt+c
until_black no || fail "Alt+C did not bring the window back"
sleep 0.5
[ "$(windows)" -eq 1 ] || fail "Alt+C over the black screen opened the clear question"
xdotool key Return
sleep 0.5
xdotool key Return
for _ in $(seq 1 50); do [ "$(journal | grep -c '^[0-9a-f]\{8\} stop')" -eq 2 ] && break; sleep 0.1; done
[ "$(journal | grep -c '^[0-9a-f]\{8\} stop')" -eq 2 ] || fail "Enter after the question drew nothing: stranded"
kill "$pid" 2>/dev/null || fail "the program ended by itself"
echo "1 passed, 0 failed: without a window manager, a question covered by the black screen and brought back answers Enter, and the window draws after it"
