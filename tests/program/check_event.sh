#!/usr/bin/env bash
# prize-draw --check, with no display at all: what a good event would draw, status 0; what is wrong with a
# bad one, status 2. The program is $1, the examples' folder $2.
set -euo pipefail
program=$1
examples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --check "$examples/staff-party.draw.toml" >"$work/out" 2>&1 || status=$?
[ "$status" -eq 0 ] || { echo "FAIL: status $status for the example"; cat "$work/out"; exit 1; }
for line in "参与者：40 人，其中 40 人有姓名" "第一位：5306 陈杰娜；最后一位：$(tail -1 "$examples/staff.csv" | tr -d '\r' | tr , ' ')" "  纪念奖 10 名，一次抽 5 位" "  一等奖 1 名" "共 18 位获奖者。" "可以抽奖。"; do
    grep -qxF "$line" "$work/out" || { echo "FAIL: no line \"$line\" in:"; cat "$work/out"; exit 1; }
done
printf 'organisation = "X"\nparticipants = ["1", "1"]\n[[prizes]]\nname = "A"\ncount = 1\n' >"$work/bad.draw.toml"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --check "$work/bad.draw.toml" >"$work/out" 2>&1 || status=$?
[ "$status" -eq 2 ] || { echo "FAIL: status $status for a bad event"; cat "$work/out"; exit 1; }
grep -q "工号“1”出现了两次" "$work/out" || { echo "FAIL: the fault was not said:"; cat "$work/out"; exit 1; }
# What is probably a mistake is a fault where nobody can confirm it.
printf 'organisation = "X"\nparticipants = "staff.csv"\n[[prizes]]\nname = "A"\ncount = 1\n' >"$work/zeros.draw.toml"
printf '0012,王芳\r\n0345,李强\r\n621,张伟\r\n0678\r\n' >"$work/staff.csv"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --check "$work/zeros.draw.toml" >"$work/out" 2>&1 || status=$?
[ "$status" -eq 2 ] || { echo "FAIL: status $status for lost zeros"; cat "$work/out"; exit 1; }
grep -qxF "参与者：4 人，其中 3 人有姓名" "$work/out" && grep -qxF "要先确认的地方：" "$work/out" &&
    grep -q "第 3 行的工号不足 4 位" "$work/out" ||
    { echo "FAIL: the lost zeros were not said:"; cat "$work/out"; exit 1; }
# What the stage cannot show large enough to read from the back of a hall is said, and nothing else on it.
printf 'organisation = "北京华信科技集团股份有限公司总部"\nparticipants = "names.csv"\nshow = ["部门"]\n[[prizes]]\nname = "纪念奖"\ncount = 10\nper_stop = 10\n' >"$work/stage.draw.toml"
{
    echo "工号,姓名,部门"
    echo "1001,欧阳娜娜娜娜娜娜娜娜娜娜娜娜,市场部"
    for i in $(seq 2 12); do echo "$((1000 + i)),员工$i,市场部"; done
} >"$work/names.csv"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR "$program" --check "$work/stage.draw.toml" >"$work/out" 2>&1 || status=$?
[ "$status" -eq 0 ] || { echo "FAIL: status $status for a stage hard to read"; cat "$work/out"; exit 1; }
[ "$(grep -c '在 1920×1080 的投影上' "$work/out")" -eq 1 ] &&
    grep -q '最长的姓名“欧阳娜娜娜娜娜娜娜娜娜娜娜娜”.*一次抽的人少一些（per_stop）' "$work/out" &&
    [ "$(wc -l <"$work/out")" -eq 9 ] ||
    { echo "FAIL: the name too long to read was not said alone, or more was said:"; cat "$work/out"; exit 1; }
echo "4 passed, 0 failed: --check says what an event would draw, what is wrong with it, what is to confirm, what cannot be read"
