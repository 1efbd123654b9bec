#!/usr/bin/env bash
# The real program given a bad event file: it says what is wrong on standard error and in a message box,
# and ends with status 2 once the box is answered, without starting the event. Run under xvfb-run; the
# program is $1.
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'organisaton = "X"\nparticipants = ["1"]\n[[prizes]]\nname = "A"\ncount = 1\n' > "$work/event.toml"

XDG_DATA_HOME=$work/data QT_QPA_PLATFORM=xcb "$program" "$work/event.toml" 2> "$work/stderr" &
pid=$!
# The box is up once the program has said its piece; Return answers its OK.
for _ in $(seq 100); do
    grep -q "未知的键" "$work/stderr" 2>/dev/null && break
    sleep 0.1
done
for _ in $(seq 50); do
    box=$(xdotool search --pid "$pid" --onlyvisible 2>/dev/null | tail -1 || true)
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || { echo "FAIL: no message box"; kill "$pid"; exit 1; }
sleep 0.3
xdotool windowfocus --sync "$box" key Return
status=0
wait "$pid" || status=$?

# The message, each of its lines as a line of its own (the platform may say things of its own around it).
if ! grep -qxF "活动文件有误，抽奖没有开始：" "$work/stderr" ||
   ! grep -qxF "$work/event.toml，第 1 行第 15 列：未知的键“organisaton”" "$work/stderr"; then
    echo "FAIL: standard error said:"; cat "$work/stderr"; exit 1
fi
[ "$status" -eq 2 ] || { echo "FAIL: exit status $status"; exit 1; }
[ ! -e "$work/data/prize-draw/journals" ] || [ -z "$(ls "$work/data/prize-draw/journals")" ] ||
    { echo "FAIL: an event was started"; exit 1; }
echo "1 passed, 0 failed: a bad event file is named on standard error and in a box, status 2"
