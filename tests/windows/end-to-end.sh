#!/usr/bin/env bash
# The real prize-draw.exe of the portable folder under Wine, on the virtual X server this runs in (with a
# window manager), driven with keys as an operator would: half the built-in event drawn, the program killed,
# started again and resumed, the rest drawn, the list saved into a folder with a space and Chinese characters
# in its name. The saved bytes must be exactly the list the journal's winners make, in GB18030 with CR LF.
set -euo pipefail
folder=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
export WINEPREFIX=${WINEPREFIX:-$HOME/.cache/prize-draw/wine}
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; pkill -x xclip 2>/dev/null || true; rm -rf "$work"' EXIT

wineboot -i >/dev/null 2>&1 || true
journals="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/prize-draw/journals"
rm -rf "$journals"
saved_dir="$work/抽奖 结果"
mkdir -p "$saved_dir"

# Where a step fails, the screen as it was, for the person who reads the log.
shots=${PRIZE_DRAW_SHOTS:-}
# Each of the program's windows on its own: a shot of the whole screen shows Wine's dialogs black.
shot() {
    [ -n "$shots" ] || return 0
    local n=0 id
    for id in $(xdotool search --onlyvisible --name '.+' 2>/dev/null); do
        xwd -id "$id" -silent 2>/dev/null | convert xwd:- "$shots/$1-$((n += 1)).png" 2>/dev/null || true
    done
}
fail() { shot failed; echo "$*" >&2; exit 1; }
# The first window of that name, within 60 s. Asked again and again rather than with --sync: a window that
# goes while xdotool looks at it (Wine makes and drops some as the program starts) ends xdotool with an X error.
window() {
    local id
    for _ in $(seq 600); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) || true
        [ -n "$id" ] && echo "$id" && return 0
        sleep 0.1
    done
    return 1
}
keys() { xdotool key --delay 60 "$@"; }
gone() { for _ in $(seq 100); do xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0; sleep 0.1; done; fail "$1 stayed"; }
start() {
    # From a folder of the test's own, which the file dialog then opens in.
    (cd "$work" && exec wine "$folder/prize-draw.exe" >/dev/null 2>&1) &
    program=$!
}
stops_recorded() { cat "$journals"/*.journal 2>/dev/null | grep -c $'^[0-9a-f]\{8\} \(stop\|end\)\t'; }
# Enter, as the operator presses it, until the journal holds this many stops: each press starts or stops.
draw_until() {
    for _ in $(seq $(($1 * 4))); do
        [ "$(stops_recorded)" -ge "$1" ] && return 0
        keys Return
        sleep 0.15
    done
    fail "$1 stops asked for, $(stops_recorded) in the journal"
}

echo "an event checked from a command prompt"
wine "$folder/prize-draw.exe" --check "Z:$(realpath "$here/../../examples/staff-party.draw.toml" | tr / '\\')" >"$work/check.txt" 2>&1 ||
    fail "--check failed: $(cat "$work/check.txt")"
grep -q "可以抽奖。" "$work/check.txt" || fail "--check said: $(cat "$work/check.txt")"

echo "the same in a command prompt's console, whose code page is a Chinese Windows' 936"
LANG=zh_CN.UTF-8 script -qec "wine cmd /c \"$(winepath -w "$folder/prize-draw.exe")\" --check \"Z:$(realpath "$here/../../examples/staff-party.draw.toml" | tr / '\\')\"" \
    "$work/console.txt" >/dev/null 2>&1 || fail "--check in a console failed: $(cat "$work/console.txt")"
sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' "$work/console.txt" | grep -q "可以抽奖。" ||
    fail "--check in a console showed: $(cat -v "$work/console.txt")"

echo "a staff list that is a spreadsheet, as LibreOffice saves it"
sheet_dir="$work/sheet"
mkdir -p "$sheet_dir"
cp "$here/../data/staff-sheets.xlsx" "$sheet_dir/"
printf 'organisation = "X"\nparticipants = "staff-sheets.xlsx"\nsheet = "名单"\n[[prizes]]\nname = "奖"\ncount = 3\n' \
    >"$sheet_dir/sheet.draw.toml"
wine "$folder/prize-draw.exe" --check "Z:${sheet_dir//\//\\}\\sheet.draw.toml" >"$work/check-sheet.txt" 2>&1 ||
    fail "--check of a spreadsheet failed: $(cat "$work/check-sheet.txt")"
grep -q "参与者：3 人，其中 3 人有姓名" "$work/check-sheet.txt" ||
    fail "--check of a spreadsheet said: $(cat "$work/check-sheet.txt")"

echo "the first half of the event"
start
main=$(window '^抽奖程序$')
xdotool windowactivate --sync "$main"
draw_until 30

echo "killed, started again, resumed"
kill -9 "$program"
wineserver -k 2>/dev/null || true
sleep 1
start
# The question comes before the window, under the same title; the window once it is answered and gone.
question=$(window '^抽奖程序$')
sleep 2
shot question
keys alt+y
main=
for _ in $(seq 100); do
    shown=$(xdotool search --onlyvisible --name '^抽奖程序$' 2>/dev/null || true)
    if ! grep -qx "$question" <<<"$shown"; then
        main=$(head -1 <<<"$shown")
        [ -n "$main" ] && break
    fi
    sleep 0.1
done
[ -n "$main" ] || fail "the window did not come after the question"
sleep 1
xdotool windowactivate --sync "$main"
draw_until 60
grep -q $'^[0-9a-f]\{8\} end\t' "$journals"/*.journal || fail "the event did not end"
window '^已抽完$' >/dev/null
keys Return
gone '^已抽完$'

echo "saved"
keys alt+s
dialog=$(window '^保存号码$')
sleep 2  # the dialog fills its folder view after it shows
shot save-dialog
# The name pasted in full, as a Windows path: typed keys reach Wine as Latin letters only. Pasted again where
# the clipboard was not yet there to paste from (the name field stays empty, and Enter does nothing).
for _ in 1 2 3; do
    printf '%s' "Z:${saved_dir//\//\\}\\list.txt" | xclip -selection clipboard >/dev/null 2>&1
    sleep 0.5
    xdotool windowactivate --sync "$dialog" 2>/dev/null || true  # the keys go to the dialog, wherever the focus was
    keys ctrl+a BackSpace ctrl+v
    sleep 0.5
    shot typed
    keys Return
    for _ in $(seq 50); do [ -f "$saved_dir/list.txt" ] && break; sleep 0.1; done
    [ -f "$saved_dir/list.txt" ] && break
done
gone '^保存号码$'
sleep 1
shot saved
keys Return  # 保存成功！
[ -f "$saved_dir/list.txt" ] || fail "no list was saved"

python3 "$here/expected-list.py" "$journals"/*.journal >"$work/expected.txt"
cmp "$work/expected.txt" "$saved_dir/list.txt"
echo "the saved list is the journal's 59 winners and the closing line, byte for byte"

echo "an event file dropped on the program's icon"
kill -9 "$program"
wineserver -k 2>/dev/null || true
rm -rf "$journals"
event_dir="$work/员工 活动"
mkdir -p "$event_dir"
cp "$here/../../examples/staff-party.draw.toml" "$event_dir/年会 抽奖.draw.toml"
cp "$here/../../examples/staff.csv" "$event_dir/"
# Explorer starts the program with the dropped file's full Windows path as its one argument.
(cd "$work" && exec wine "$folder/prize-draw.exe" "Z:${event_dir//\//\\}\\年会 抽奖.draw.toml" >/dev/null 2>&1) &
program=$!
window '^抽奖程序 - 年会 抽奖.draw.toml$' >/dev/null
echo "its window names the file"

echo "a second copy, while the first runs"
(cd "$work" && exec wine "$folder/prize-draw.exe" >/dev/null 2>&1) &
second=$!
refusal=$(window '^抽奖程序$')
shot second-copy
xdotool windowactivate --sync "$refusal"
keys Return
for _ in $(seq 100); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$second" 2>/dev/null; then fail "the second copy did not end"; fi
wait "$second" && fail "the second copy ended with status 0" || true
echo "it said so and ended"

echo "a staff list dropped on the program's icon"
kill -9 "$program" 2>/dev/null || true
wineserver -k 2>/dev/null || true
cp "$here/../data/hr/title-lost-zeros.xlsx" "$event_dir/年会名单.xlsx"
(cd "$work" && exec wine "$folder/prize-draw.exe" "Z:${event_dir//\//\\}\\年会名单.xlsx" >/dev/null 2>&1) &
program=$!
window '^抽奖活动设置$' >/dev/null
shot editor
echo "opens the event editor with it"
