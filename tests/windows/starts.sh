#!/usr/bin/env bash
# The real prize-draw.exe of the portable folder started with the example event file many times in a row,
# the wineserver kept running between starts as when a person starts the program again, in C.UTF-8 and
# zh_CN.UTF-8 (the ANSI code page 936 of a Chinese Windows), at 96 and 144 DPI. Every other start draws a stop
# before it is killed, so that the next one meets a journal to resume and answers the question first. Fails at
# the first start that crashes, hangs or ends on its own.
# Usage: starts.sh FOLDER [STARTS-FOR-EACH-LOCALE-AND-DPI]
set -euo pipefail
[ -n "${TRACE:-}" ] && set -x
folder=$(realpath "$1")
each=${2:-13}
here=$(dirname "$(realpath "$0")")
export WINEPREFIX=${WINEPREFIX:-$HOME/.cache/prize-draw/wine}
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

wineboot -i >/dev/null 2>&1 || true
# A crash ends the start at once, with its fault's status, instead of waiting behind Wine's crash box.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
journals="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/prize-draw/journals"
cp "$here/../../examples/staff-party.draw.toml" "$here/../../examples/staff.csv" "$work/"
event="Z:${work//\//\\}\\staff-party.draw.toml"

fail() { echo "$*" >&2; exit 1; }
alive() { kill -0 "$program" 2>/dev/null; }
stops() { cat "$journals"/*.journal 2>/dev/null | grep -cE $'^[0-9a-f]{8} stops?\t' || true; }
# The id of a shown window whose name matches, while the program runs; empty once it has ended.
await() {
    local id
    for _ in $(seq 600); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        alive || return 0
        sleep 0.1
    done
    echo hang
}
ended() {
    wait "$program" && status=0 || status=$?
    fail "start $1 ($2) ended on its own with status $status before its window was up for 2 s:
$(cat "$work/output")"
}

started=0
for locale in C.UTF-8 zh_CN.UTF-8; do
    for dpi in 96 144; do
        # The screen's DPI is read as Wine starts: a new wineserver for each, kept for every start after.
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
        wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
        rm -rf "$journals"
        for n in $(seq "$each"); do
            started=$((started + 1))
            what="$locale, $dpi DPI, start $n of $each"
            before=$(stops)
            (cd "$work" && LANG=$locale LC_ALL=$locale exec wine "$folder/prize-draw.exe" "$event" \
                >"$work/output" 2>&1) &
            program=$!
            window=$(await '^抽奖程序( - staff-party\.draw\.toml)?$')
            [ "$window" = hang ] && fail "start $started ($what) showed no window in 60 s"
            [ -n "$window" ] || ended "$started" "$what"
            if [ "$(xdotool getwindowname "$window")" = 抽奖程序 ]; then
                # The question to resume the journal the last start left: Yes.
                xdotool windowactivate --sync "$window" key --delay 60 alt+y 2>/dev/null || true
                window=$(await '^抽奖程序 - staff-party\.draw\.toml$')
                [ "$window" = hang ] && fail "start $started ($what): no window after the question"
                [ -n "$window" ] || ended "$started" "$what"
            fi
            sleep 2
            alive || ended "$started" "$what"
            if ((n % 2)); then
                xdotool windowactivate --sync "$window" key --delay 300 Return Return 2>/dev/null || true
                for _ in $(seq 50); do [ "$(stops)" -gt "$before" ] && break; sleep 0.1; done
                [ "$(stops)" -gt "$before" ] || fail "start $started ($what): the stop was not recorded"
            fi
            alive || ended "$started" "$what"
            kill -9 "$program"
            wait "$program" 2>/dev/null || true
        done
    done
done
echo "$started starts with an event file, none crashed or hung"
