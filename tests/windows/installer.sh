#!/usr/bin/env bash
# The Windows installer under Wine, in a Wine prefix of its own, as a person installs: silently (/S), then the
# shortcuts, the program's files and the event file type in the registry looked at, an event file opened as
# Explorer opens it (through its type), and the program uninstalled silently: its files, shortcuts and
# registry entries gone, the journals left. Needs an X server (with a window manager).
# Usage: installer.sh SETUP.exe
set -euo pipefail
setup=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }
key() { wine reg query "$1" "${@:2}" 2>/dev/null | tr -d '\r'; }

wineboot -i >/dev/null 2>&1 || true
echo "installed silently"
wine "$setup" /S >/dev/null 2>&1 || fail "the installer failed"
wineserver -w
# For this user where the installer has no administrator's rights (Wine's user, as UserInfo sees it), otherwise
# for every user: the registry, folders and shortcuts of the one or the other.
user=$(id -un)
if key 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\PrizeDraw' >/dev/null; then
    root=HKCU
    folder="$WINEPREFIX/drive_c/users/$user/AppData/Local/Programs/抽奖程序"
    menu="$WINEPREFIX/drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
    desktop=$(winepath -u "C:\\users\\$user\\Desktop")
elif key 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\PrizeDraw' >/dev/null; then
    root=HKLM
    folder="$WINEPREFIX/drive_c/Program Files/抽奖程序"
    menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
    desktop="$WINEPREFIX/drive_c/users/Public/Desktop"
else
    fail "no uninstall entry in the registry"
fi
for file in prize-draw.exe Qt6Core.dll platforms/qwindows.dll THIRD-PARTY-NOTICES.txt licenses/ICU.txt uninstall.exe; do
    [ -s "$folder/$file" ] || fail "$file is not installed in $folder"
done
[ -f "$menu/抽奖程序.lnk" ] || fail "no Start menu shortcut 抽奖程序 in $menu"
[ -f "$menu/抽奖活动设置.lnk" ] || fail "no Start menu shortcut 抽奖活动设置 in $menu"
[ -f "$desktop/抽奖程序.lnk" ] || fail "no desktop shortcut 抽奖程序 in $desktop"
installed=$(winepath -w "$folder")
echo "for $([ $root = HKCU ] && echo this user || echo every user), with its shortcuts"

key 'HKCR\.toml' | grep -q 'PrizeDraw.Event' || fail ".toml does not open with the program: $(key 'HKCR\.toml')"
key 'HKCR\PrizeDraw.Event\shell\open\command' | grep -qF 'prize-draw.exe" "%1"' ||
    fail "the event file type's command: $(key 'HKCR\PrizeDraw.Event\shell\open\command')"
key 'HKCR\PrizeDraw.Event\DefaultIcon' | grep -qF "prize-draw.exe,0" || fail "the event file type has no icon"
echo "event files open with the program, with its icon"

events="$work/员工 活动"
mkdir -p "$events"
cp "$here/../../examples/staff-party.draw.toml" "$events/年会.draw.toml"
cp "$here/../../examples/staff.csv" "$events/"
# As Explorer opens a file: by its type's command.
(cd "$work" && exec wine start /unix "$events/年会.draw.toml" >/dev/null 2>&1) &
timeout 60 xdotool search --sync --onlyvisible --name '^抽奖程序 - 年会.draw.toml$' >/dev/null ||
    fail "the event file did not open in the program"
journals="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/prize-draw/journals"
for _ in $(seq 50); do ls "$journals"/*.journal >/dev/null 2>&1 && break; sleep 0.1; done
ls "$journals"/*.journal >/dev/null 2>&1 || fail "the opened event has no journal"
echo "an event file opened through its type"
wineserver -k
wineserver -w

echo "uninstalled silently"
# In place (_?=), so that the uninstaller is done when it returns.
wine "$folder/uninstall.exe" /S "_?=$installed" >/dev/null 2>&1 || fail "the uninstaller failed"
wineserver -w
[ ! -e "$folder/prize-draw.exe" ] || fail "the program is still in $folder"
[ ! -e "$folder/platforms" ] || fail "the plugins are still in $folder"
[ ! -e "$menu/抽奖程序.lnk" ] || fail "the Start menu shortcut stayed"
[ ! -e "$menu/抽奖活动设置.lnk" ] || fail "the editor's Start menu shortcut stayed"
[ ! -e "$desktop/抽奖程序.lnk" ] || fail "the desktop shortcut stayed"
key 'HKCR\PrizeDraw.Event' >/dev/null && fail "the event file type stayed in the registry"
key "$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PrizeDraw" >/dev/null && fail "the uninstall entry stayed"
key 'HKCR\.toml' | grep -q 'PrizeDraw.Event' && fail ".toml still opens with the program"
ls "$journals"/*.journal >/dev/null 2>&1 || fail "the journals went with the program"
echo "the program's files, shortcuts and registry entries gone; the journals kept"
