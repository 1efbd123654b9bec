#!/usr/bin/env bash
# Builds the Windows program (scripts/build-windows.sh) and tests it under Wine on a virtual X server: its
# resources and licences, the Qt Test programs that run offscreen, the real prize-draw.exe of the portable
# folder driven with keys under a window manager (tests/windows/end-to-end.sh), the installer
# (tests/windows/installer.sh), 52 starts in a row with an event file (tests/windows/starts.sh), and the
# stage's sound recorded through Wine's PulseAudio driver (tests/program/stage_sound.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
step() { printf '[%4ds] %s\n' "$((SECONDS - started))" "$*"; }
scripts/build-windows.sh
scripts/setup.sh xclip x11-apps imagemagick icoutils
step "The program file's icon and version, as Explorer reads them"
exe=build/windows/prize-draw-win64/prize-draw.exe
wrestool -l "$exe" | grep -q -- '--type=14 --name=129 --language=2052' || { echo "no icon group 129 in $exe" >&2; exit 1; }
version=$(wrestool -x --raw --type=16 "$exe" | iconv -f utf-16le -t utf-8 -c)
for field in 抽奖程序 CompanyName LegalCopyright; do
    grep -aq "$field" <<<"$version" || { echo "no $field in the version resource of $exe" >&2; exit 1; }
done
wrestool -x --raw --type=24 --name=1 "$exe" | grep -q PerMonitorV2 || { echo "no manifest in $exe" >&2; exit 1; }
step "The licences of everything bundled"
tests/windows/licences.sh build/windows/prize-draw-win64
# A Chinese Windows is tried as Wine's zh_CN.UTF-8, which the Linux side must have too.
if ! locale -a | grep -qx 'zh_CN.utf8'; then
    step "The zh_CN.UTF-8 locale"
    [ "$(id -u)" -eq 0 ] && as_root=() || as_root=(sudo)
    grep -qx 'zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
    "${as_root[@]}" locale-gen >/dev/null
fi
export WINEPREFIX=${PRIZE_DRAW_WINE_PREFIX:-$HOME/.cache/prize-draw/wine} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
step "Wine's prefix"
wineboot -i >/dev/null 2>&1 || true
step "The tests under Wine"
# A test that stands still fails within minutes, not at CTest's default of 25.
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" ctest --test-dir build/windows --output-on-failure \
    --timeout 300
step "The real program under Wine"
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash -c '
    openbox >/dev/null 2>&1 & sleep 1
    tests/windows/end-to-end.sh build/windows/prize-draw-win64'
step "The installer: installed, an event file opened through its type, uninstalled"
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash -c '
    openbox >/dev/null 2>&1 & sleep 1
    tests/windows/installer.sh build/windows/prize-draw-setup.exe'
step "Started again and again with an event file"
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash -c '
    openbox >/dev/null 2>&1 & sleep 1
    tests/windows/starts.sh build/windows/prize-draw-win64'
step "The stage's sound under Wine, recorded from a null sink"
journals="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/prize-draw/journals"
rm -rf "$journals"
xvfb-run -a -s "-screen 0 1366x768x24 -nolisten tcp" tests/program/stage_sound.sh \
    "Z:$(realpath examples/staff-party.draw.toml)" wine build/windows/prize-draw-win64/prize-draw.exe
wineserver -k 2>/dev/null || true
rm -rf "$journals"
step "Windows: every test passed"
