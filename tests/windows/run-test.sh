#!/usr/bin/env bash
# Runs one Qt Test program of the Windows build through the emulator (Wine) and its arguments as given, and
# shows what it reported: under Wine its standard output does not reach the terminal, so the report goes
# through a file.
set -uo pipefail
report=$(mktemp --suffix=.txt)
trap 'rm -f "$report"' EXIT
"$@" -o "$report,txt"
status=$?
cat "$report"
exit "$status"
