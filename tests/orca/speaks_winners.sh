#!/usr/bin/env bash
# Debian's real screen reader, Orca, beside the real program on a virtual X server with a window manager: the
# operator presses the keys of a draw, and what Orca says is written down by the speech server (each utterance
# a line) and checked word for word. At each stop the prize and the winner are heard without the focus
# moving; rolling says nothing but the keys; an absent winner voided is said, and the winner drawn again.
# The program is $1. Run under xvfb-run; it makes its own session bus.
set -euo pipefail
program=$1
if [ -z "${IN_SESSION:-}" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    # Orca speaks Chinese where the locale is Chinese: made here where the system lacks it.
    if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
        mkdir -p "$work/locale"
        localedef -i zh_CN -f UTF-8 "$work/locale/zh_CN.UTF-8"
        export LOCPATH=$work/locale
    fi
    mkdir -m 700 "$work/runtime"
    mkdir -p "$work/home" "$work/config" "$work/data"
    status=0
    IN_SESSION=1 WORK=$work HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime \
        XDG_DATA_HOME=$work/data LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 QT_QPA_PLATFORM=xcb \
        dbus-run-session -- "$0" "$@" || status=$?
    exit "$status"
fi

work=$WORK
spoken=$work/spoken.txt
: >"$spoken"
# Orca may outlive a TERM: killed for good, so that a failure ends the test at once rather than at its time-out.
trap 'kill $(jobs -p) 2>/dev/null || true; sleep 0.5; kill -9 $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true' EXIT

# The speech server's only voice writes each utterance down instead of sounding it, through ALSA's null
# device.
mkdir -p "$work/speech/modules" "$work/speech/logs"
cat >"$work/speech/speechd.conf" <<CONF
AddModule "transcript" "sd_generic" "transcript.conf"
DefaultModule transcript
DefaultLanguage "zh"
AudioOutputMethod "alsa"
LogDir "$work/speech/logs"
CONF
cat >"$work/speech/modules/transcript.conf" <<CONF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >> $spoken"
GenericLanguage "zh" "zh" "utf-8"
AddVoice "zh" "MALE1" "zh"
CONF
printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"

# An event of named staff, as an organiser writes it.
mkdir -p "$work/event"
printf '工号,姓名\r\n0012,王芳\r\n0345,李强\r\n0678,张伟\r\nA017,赵敏\r\n0999,陈静\r\n' >"$work/event/staff.csv"
printf 'organisation = "岚栖公司"\nparticipants = "staff.csv"\n[[prizes]]\nname = "纪念奖"\ncount = 1\n%b' \
    '[[prizes]]\nname = "幸运奖"\ncount = 2\nper_stop = 2\n' >"$work/event/年会.draw.toml"

fail() {
    { echo "FAIL: $1; Orca said:"; cat "$spoken"; } >&2
    exit 1
}
# Waits until Orca has said a line that matches, after the first $2 lines.
await() {
    for _ in $(seq 1 300); do
        tail -n +"$(($2 + 1))" "$spoken" | grep -qE "$1" && return 0
        sleep 0.1
    done
    fail "nothing like /$1/ within 30 s"
}
said() { wc -l <"$spoken"; }
# A stop, from the line count before the start: only the keys while it rolls, then the winner, who must be
# one of the staff and not $2. Prints the winner's number.
stop() {
    local before=$1
    xdotool key Return
    sleep 1.5
    xdotool key Return
    await '^通知 ' "$before"
    local lines
    lines=$(tail -n +"$((before + 1))" "$spoken")
    [ "$(echo "$lines" | grep -vcE '^(返回键 *|通知 .*)$')" -eq 0 ] || fail "more than the keys while rolling"
    local notice number name
    notice=$(echo "$lines" | grep '^通知 ' | head -1)
    [[ $notice =~ ^通知\ 纪念奖:([0-9A-Z]+)\ (.+)\.$ ]] || fail "the stop said \"$notice\""
    number=${BASH_REMATCH[1]}
    name=${BASH_REMATCH[2]}
    grep -qx "$number,$name"$'\r' "$work/event/staff.csv" || fail "$number $name is nobody of the staff"
    [ "$number" != "${2:-}" ] || fail "the absent winner $number was drawn again"
    echo "$number $name"
}

openbox >/dev/null 2>&1 &
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
sleep 1
speech-dispatcher -s -t 900 -C "$work/speech" >/dev/null 2>&1 &
orca --replace >/dev/null 2>&1 &
await '^屏幕阅读器启用' 0
"$program" "$work/event/年会.draw.toml" >/dev/null 2>&1 &
running=$!
# The window's title, then the focused draw button by what it does.
await '^开始抽奖 按钮' 0
grep -qx '抽奖程序 - 年会.draw.toml\.' "$spoken" || fail "the window's title was not said"

first=$(stop "$(said)")
read -r number name <<<"$first"
# The winner is absent: R, the question read, Yes, and the void said.
before=$(said)
xdotool key r
await "$number $name 未到场" "$before"
# Said as a question, a dialog, not as a warning.
tail -n +"$((before + 1))" "$spoken" | grep -q "^抽奖程序 对话框 .*$number $name 未到场" ||
    fail "the question was not said as a dialog's"
! tail -n +"$((before + 1))" "$spoken" | grep -q '^警告' || fail "the question was said as a warning"
xdotool key alt+y
await "^通知 $number $name 未到场[,，]纪念奖重抽\.$" "$before"
await '^再次滚动 按钮' "$before"  # the window again, once the question has gone
second=$(stop "$(said)" "$number")

# A stop of two: both winners in one notice.
before=$(said)
xdotool key Return
sleep 1.5
xdotool key Return
await '^通知 幸运奖' "$before"
notice=$(tail -n +"$((before + 1))" "$spoken" | grep '^通知 ' | head -1)
[[ $notice =~ ^通知\ 幸运奖:([0-9A-Z]+)\ ([^,，]+)[,，]([0-9A-Z]+)\ (.+)\.$ ]] || fail "the stop of two said \"$notice\""
for winner in "${BASH_REMATCH[1]},${BASH_REMATCH[2]}" "${BASH_REMATCH[3]},${BASH_REMATCH[4]}"; do
    grep -qx "$winner"$'\r' "$work/event/staff.csv" || fail "$winner is nobody of the staff"
    case " $first $second " in *" ${winner%%,*} "*) fail "${winner%%,*} won twice" ;; esac
done
[ "${BASH_REMATCH[1]}" != "${BASH_REMATCH[3]}" ] || fail "one winner twice in a stop of two"
pair="${BASH_REMATCH[1]} ${BASH_REMATCH[2]}, ${BASH_REMATCH[3]} ${BASH_REMATCH[4]}"
one="${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
other="${BASH_REMATCH[3]} ${BASH_REMATCH[4]}"

# Which of the two is absent: the question, then each entry as the arrows move to it; Escape gives up.
before=$(said)
xdotool key r
await '个项目的列表' "$before"
xdotool key Down
await "$other" "$before"
xdotool key Up
await "$one" "$(said)"
xdotool key Escape
await '^再次滚动 按钮' "$before"

# Saving elsewhere: the dialog's name field says the type the file will be saved as, and the type the operator
# chose in its list once back in the name.
before=$(said)
xdotool key F12
await '保存类型[：:] *Excel 工作簿' "$before"
xdotool key Tab
await '组合框' "$before"
xdotool key Up
sleep 0.5
before=$(said)
xdotool key shift+Tab
await '保存类型[：:] *CSV UTF-8 表格' "$before"
xdotool key Escape
await '^再次滚动 按钮' "$before"

# The black screen, and its end, said though nothing shows.
before=$(said)
xdotool key b
await '^通知 黑屏' "$before"
xdotool key b
await '^通知 恢复' "$before"

# Into the winner list, the next from the draw button: its newest line is said, where the arrows move from.
before=$(said)
xdotool key Tab
await '^获奖名单' "$before"
await "^$other\.?$" "$before"

# The program dies and starts again: resumed, the draw button is said by its caption.
kill -9 "$running"
wait "$running" 2>/dev/null || true
before=$(said)
"$program" "$work/event/年会.draw.toml" >/dev/null 2>&1 &
running=$!
await '要接着上次的抽奖继续吗' "$before"
xdotool key alt+y
await '^再次滚动 按钮' "$before"
# A checkable event: its commitment said as a notice, not a warning; digits that are none refused with why.
kill -9 "$running"
wait "$running" 2>/dev/null || true
printf 'draw = "checkable"\norganisation = "岚栖公司"\nparticipants = "staff.csv"\n[[prizes]]\nname = "纪念奖"\ncount = 1\n' \
    >"$work/event/可验证.draw.toml"
before=$(said)
"$program" "$work/event/可验证.draw.toml" >/dev/null 2>&1 &
running=$!
await '要接着那场抽奖' "$before"  # the journal of the event above, left for its own file
xdotool key Return
await '^观众数字 对话框 这是一场可验证的抽奖' "$before"
! tail -n +"$((before + 1))" "$spoken" | grep -q '^警告 观众数字' || fail "the commitment was said as a warning"
xdotool key Return
await '^保存承诺值 对话框' "$before"  # whether to save the commitment to a file, said by its title
xdotool key alt+n
await '请现场观众报出' "$before"
xdotool type 12a
xdotool key Return
await '“12a”不能用[：:]观众数字要 6 到 [0-9]+ 位' "$before"
xdotool key Return
xdotool key Escape
await '^开始抽奖 按钮' "$before"
echo "13 passed, 0 failed: Orca said each winner ($first, then $second for the absent one), the question as a" \
    "question, the void," \
    "both of a stop of two ($pair), each of them in the list asking which is absent, the type a file is saved" \
    "as and the one chosen, the black screen and its end, the winner list's newest line on entry, the draw" \
    "button by its caption after a resume, a commitment as a notice, and digits refused with why"
