#!/usr/bin/env bash
# The stage's sound as the hall hears it: the real program plays into the null sink of a sound server of the
# test's own, recorded from the sink's monitor: silence before the first roll, the drum roll while the number
# rolls, the chime at the stop and then silence, silence after M. Run under xvfb-run (one screen: full screen
# is the stage): $1 is an event file to play (the program's own sounds where it names none), the rest the
# program's command (under Wine, "wine prize-draw.exe", whose winmm plays through Wine's PulseAudio driver).
set -euo pipefail
event=$1
shift
work=$(mktemp -d)
trap 'kill "${pid:-}" "${recorder:-}" "${server:-}" 2>/dev/null; rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $1"
    cat "$work/output" "$work/server.log" 2>/dev/null
    exit 1
}
export XDG_RUNTIME_DIR=$work/runtime PULSE_SERVER=unix:$work/native
mkdir -m 700 "$XDG_RUNTIME_DIR"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-level=error --enable-memfd=no \
    -L "module-native-protocol-unix socket=$work/native auth-anonymous=1" \
    -L "module-null-sink sink_name=hall rate=44100 channels=2" >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 1 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || fail "the test's sound server did not start"
# One recording of the sink's monitor, which gives what the sink plays, silence too, as it plays it. Its
# start comes late by however long the recorder takes to start; its end is when it is stopped: the stretches
# are placed from the end.
parec -d hall.monitor --format=s16le --rate=44100 --channels=2 --raw --latency-msec=20 >"$work/heard.raw" &
recorder=$!
now() { date +%s.%N; }
mark() { echo "$1 $(now)" >>"$work/marks"; }

env -u DBUS_SESSION_BUS_ADDRESS XDG_DATA_HOME="$work" QT_QPA_PLATFORM=xcb \
    "$@" --full-screen "$event" >"$work/output" 2>&1 &
pid=$!
for _ in $(seq 1 200); do xdotool search --onlyvisible --name 抽奖程序 >/dev/null 2>&1 && break; sleep 0.1; done
xdotool search --onlyvisible --name 抽奖程序 >/dev/null 2>&1 || fail "no window"
xdotool mousemove 400 400  # without a window manager the keys go to the window under the pointer
sleep 1.5
mark idle; sleep 1; mark idle-end
xdotool key Return
mark roll; sleep 1.5; mark roll-end
xdotool key Return
mark reveal; sleep 0.7; mark reveal-end
sleep 1.2
mark after; sleep 0.8; mark after-end  # the chime has rung out, and the roll stopped with the stop
xdotool key m
sleep 0.3
xdotool key Return
mark muted; sleep 1.2; mark muted-end
xdotool key Return
sleep 0.5
mark end
kill "$recorder"
wait "$recorder" 2>/dev/null || true
python3 - "$work/heard.raw" "$work/marks" <<'PY'
import array, math, sys
samples = array.array("h", open(sys.argv[1], "rb").read())
marks = dict((name, float(at)) for name, at in (line.split() for line in open(sys.argv[2])))
frames = len(samples) // 2
def loudness(name):
    # The middle of the stretch, clear of the keys' and the server's latency, counted back from the end.
    first, last = (frames - round((marks["end"] - marks[name] - lead) * 44100) for name, lead in
                   ((name, 0.25), (name + "-end", -0.05)))
    part = samples[max(0, first) * 2:max(0, last) * 2]
    return math.sqrt(sum(s * s for s in part) / max(1, len(part)))
heard = {name: loudness(name) for name in ("idle", "roll", "reveal", "after", "muted")}
print("loudness (RMS of 16-bit samples):", ", ".join(f"{name} {value:.0f}" for name, value in heard.items()))
wrong = [f"{name} is {'silent' if due else 'heard'}" for name, due in
         (("idle", False), ("roll", True), ("reveal", True), ("after", False), ("muted", False))
         if (heard[name] > 300) != due]
if wrong:
    sys.exit("FAIL: " + "; ".join(wrong))
PY
