#!/usr/bin/env bash
# Builds the Debian package, installs it as a user would (apt-get install ./prize-draw_*.deb) and starts the
# installed program on a virtual X server: its window must come up; lintian checks it first. Needs root or sudo.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh desktop-file-utils lintian
scripts/build-deb.sh >/dev/null
# Debian's own checks of a package, its pedantic ones too: an error or a warning fails.
lintian --pedantic --fail-on error,warning build/deb/prize-draw_*.deb 2> >(grep -v 'running with root privileges' >&2)
[ "$(id -u)" -eq 0 ] && as_root=() || as_root=(sudo)
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --reinstall ./build/deb/prize-draw_*.deb >/dev/null
dpkg -s prize-draw | grep -q '^Status: install ok installed'
desktop-file-validate /usr/share/applications/org.example.PrizeDraw.desktop
desktop-file-validate /usr/share/applications/org.example.PrizeDraw.Editor.desktop
# The program's own file type, which the desktop entry opens: *.draw.toml, not every TOML file.
grep -q 'pattern="\*.draw.toml"' /usr/share/mime/packages/org.example.PrizeDraw.xml
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME=$home XDG_DATA_HOME=$home/data xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash -c '
    /usr/bin/prize-draw & program=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "抽奖程序" | head -1)
    geometry=$(xdotool getwindowgeometry "$window" | sed -n "s/.*Geometry: //p")
    kill "$program"; wait "$program" 2>/dev/null || true
    [ "$geometry" = "1024x800" ] || { echo "the installed program showed a window of $geometry" >&2; exit 1; }'
echo "the installed package: $(dpkg-query -W -f='${Package} ${Version}' prize-draw), its window 1024x800"
