#!/usr/bin/env bash
# Builds and runs the benchmarks on a virtual X server of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --workflow --preset default
display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill $server' EXIT
sleep 1
export DISPLAY=$display QT_QPA_PLATFORM=xcb
build/default/bench/bench-prize-draw startup 11
build/default/bench/bench-prize-draw roll "$server" 3
build/default/bench/bench-prize-draw stop 20
build/default/bench/bench-prize-draw resume 11
build/default/bench/bench-prize-draw participants 7
