#!/usr/bin/env bash
# A checkable draw's results, as the real program saved them after a whole event run by hand (one absent
# winner redrawn), checked by prize-draw --verify and by the standalone tools/verify-draw.py: both accept
# them, and both refuse the results with one winner changed and the results of another event.
# The program is $1, the source tree $2.
set -euo pipefail
program=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source/tests/data/checkable/"* "$work/"
sed 's/^3,纪念奖,0018,/3,纪念奖,0017,/' "$work/结果.csv" >"$work/改过.csv"
sed 's/^0002,/0031,/' "$work/staff.csv" >"$work/other.csv"
sed 's/staff.csv/other.csv/' "$work/年会.draw.toml" >"$work/other.draw.toml"
expect() {  # status, what the output must hold, then the command
    local want=$1 said=$2 status=0
    shift 2
    env -u DISPLAY -u WAYLAND_DISPLAY "$@" >"$work/out" 2>&1 || status=$?
    [ "$status" -eq "$want" ] || { echo "FAIL: status $status, not $want, of: $*"; cat "$work/out"; exit 1; }
    grep -qF "$said" "$work/out" || { echo "FAIL: \"$said\" not said by: $*"; cat "$work/out"; exit 1; }
}
for verifier in "$program --verify" "python3 $source/tools/verify-draw.py"; do
    # shellcheck disable=SC2086
    expect 0 "核对无误：5 行获奖记录" $verifier "$work/年会.draw.toml" "$work/结果.csv"
    # shellcheck disable=SC2086
    expect 2 "序号 3 的获奖者应是 0018，结果里是 0017" $verifier "$work/年会.draw.toml" "$work/改过.csv"
    # shellcheck disable=SC2086
    expect 2 "活动文件与结果不符" $verifier "$work/other.draw.toml" "$work/结果.csv"
done
# Not results at all: said, not a traceback.
expect 2 "核对不通过" python3 "$source/tools/verify-draw.py" "$work/年会.draw.toml" "$work/staff.csv"
expect 2 "核对不通过" "$program" --verify "$work/年会.draw.toml" "$work/staff.csv"
echo "8 passed, 0 failed: the program's verifier and the standalone one accept the draw's results and refuse changed ones"
