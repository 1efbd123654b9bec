#!/usr/bin/env bash
# Takes the README's screenshot: the real window on a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh imagemagick x11-apps
cmake --workflow --preset default
out=${1:-docs/screenshot.png}
mkdir -p "$(dirname "$out")"
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash -c '
    build/default/src/prize-draw & program=$!
    sleep 3
    xwd -root -silent | convert xwd:- -crop 1024x800+50+50 +repage "$0"
    kill "$program"' "$out"
echo "wrote $out"
