#!/usr/bin/env bash
# The real program with a laptop and a projector (an X server of two screens, no window manager): the stage
# fills the projector while the window stays on the laptop; the checkable draw's QR codes on the stage read
# back (zbarimg) as the event's fingerprint and the commitment the journal holds; after the audience's digits,
# a roll and a stop, the stage shows the winner instead. Run under xvfb-run with two screens; the program is
# $1, the folder of the verifiers $2.
set -euo pipefail
program=$1
tools=$2
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $1"
    cat "$work/output"
    exit 1
}
display=${DISPLAY%.*}
{
    echo "工号,姓名,部门"
    for i in $(seq 1 30); do echo "$((1000 + i)),员工$i,部门$((i % 4))"; done
} >"$work/staff.csv"
cat >"$work/年会.draw.toml" <<'TOML'
organisation = "明湖实验中学"
title = "新春抽奖"
participants = "staff.csv"
draw = "checkable"
show = ["部门"]

[[prizes]]
name = "三等奖"
count = 2

[[prizes]]
name = "一等奖"
count = 1
TOML
env -u DBUS_SESSION_BUS_ADDRESS XDG_DATA_HOME="$work" QT_QPA_PLATFORM=xcb DISPLAY="$display.0" \
    "$program" "$work/年会.draw.toml" >"$work/output" 2>&1 &
pid=$!
on_screen() { xdotool search --screen "$1" --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
for _ in $(seq 1 100); do [ "$(on_screen 1)" -ge 1 ] && break; sleep 0.1; done
[ "$(on_screen 1)" -ge 1 ] || fail "no stage on the projector"
[ "$(on_screen 0)" -ge 1 ] || fail "no window on the laptop"
stage=$(xdotool search --screen 1 --onlyvisible --pid "$pid" | head -1)
eval "$(xdotool getwindowgeometry --shell "$stage")"
[ "$WIDTH" = 1920 ] && [ "$HEIGHT" = 1080 ] && [ "$X" = 0 ] && [ "$Y" = 0 ] ||
    fail "the stage is ${WIDTH}x$HEIGHT at $X,$Y, not the projector's whole 1920x1080"
sleep 1
shot() { import -display "$display.1" -window root "$work/$1.png"; }
shot commitments
codes=$(zbarimg -q --raw "$work/commitments.png" 2>/dev/null | sort)
commitment=$(sed -n 's/^[0-9a-f]\{8\} commitment\t//p' "$work"/prize-draw/journals/*.journal)
fingerprint=$(cd "$tools" && python3 -c '
import importlib.util, sys, tomllib
spec = importlib.util.spec_from_file_location("verify", "verify-draw.py")
verify = importlib.util.module_from_spec(spec)
spec.loader.exec_module(verify)
path = sys.argv[1]
event = tomllib.load(open(path, "rb"))
print(verify.fingerprint(verify.participants_of(path, event), verify.schedule_of(event)[0]))' "$work/年会.draw.toml")
expected=$(printf '%s\n%s\n' "$commitment" "$fingerprint" | sort)
[ -n "$commitment" ] && [ "$codes" = "$expected" ] ||
    fail "the stage's QR codes read \"$codes\", not the fingerprint and commitment \"$expected\""

# On the laptop: the notice of the commitment, No to saving it, the audience's digits; then a roll and a stop.
xdotool mousemove --screen 0 683 384
sleep 0.3
xdotool key Return
sleep 0.5
xdotool key Escape
sleep 0.5
xdotool type 31415926
xdotool key Return
sleep 0.5
xdotool key Return
sleep 0.5
xdotool key Return
for _ in $(seq 1 50); do grep -q '^[0-9a-f]\{8\} stop' "$work"/prize-draw/journals/*.journal && break; sleep 0.1; done
grep -q '^[0-9a-f]\{8\} stop' "$work"/prize-draw/journals/*.journal || fail "no stop was journaled"
sleep 1
shot winner
[ -z "$(zbarimg -q --raw "$work/winner.png" 2>/dev/null)" ] || fail "the stage still shows the commitments after a stop"
cmp -s "$work/commitments.png" "$work/winner.png" && fail "the stage did not change at the stop"

# To the end: the other two winners, the click that ends the event, its notice and the seed's, and the list
# saved where the save dialog is told; then the stage's closing list shows the receipt's code.
for _ in 1 2 3 4; do
    xdotool key Return
    sleep 0.4
done
xdotool key Return  # ends the event
sleep 1
xdotool key Return  # the end's notice
sleep 0.5
xdotool key Return  # the seed revealed
sleep 1
xdotool type "$work/结果.txt"
xdotool key Return
for _ in $(seq 1 50); do [ -s "$work/结果.txt" ] && break; sleep 0.1; done
[ -s "$work/结果.txt" ] || fail "the results were not saved at the end"
sleep 0.5
shot closing
receipt=$(iconv -f GB18030 -t UTF-8 "$work/结果.txt" | tr -d '\r' | sed -n 's/^收据[：:,\t ]*//p' | head -1)
read_receipt=$(zbarimg -q --raw "$work/closing.png" 2>/dev/null)
[ -n "$receipt" ] && [ "$read_receipt" = "$receipt" ] ||
    fail "the closing list's QR code reads \"$read_receipt\", not the saved receipt \"$receipt\""
echo "the stage on the projector, its codes read as the fingerprint and the commitment, then its winner, then the receipt"
