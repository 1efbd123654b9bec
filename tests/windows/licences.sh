#!/usr/bin/env bash
# Every library, program and translation in the Windows program's folder is named in its
# THIRD-PARTY-NOTICES.txt, and every licence text named there for it is in the folder, not empty.
# Usage: licences.sh FOLDER
set -euo pipefail
cd "$1"
notices=THIRD-PARTY-NOTICES.txt
[ -s "$notices" ] || { echo "no $notices in $1" >&2; exit 1; }
[ -s LICENSE.txt ] || { echo "no LICENSE.txt in $1" >&2; exit 1; }
faults=0
while IFS= read -r file; do
    file=${file#./}
    # The file's line, then the indented line of its licences.
    texts=$(awk -v named="$file: " 'index($0, named) == 1 { getline; sub(/^ +/, ""); print; exit }' "$notices")
    if [ -z "$texts" ]; then
        echo "$file is bundled, but $notices names no licence for it" >&2
        faults=$((faults + 1))
        continue
    fi
    for text in $texts; do
        [ -s "$text" ] || { echo "$file: its licence $text is not in the folder" >&2; faults=$((faults + 1)); }
    done
done < <(find . -type f \( -iname '*.dll' -o -iname '*.exe' -o -iname '*.qm' \) | sort)
[ "$faults" -eq 0 ] || exit 1
echo "every bundled file has its licences: $(find . -type f \( -iname '*.dll' -o -iname '*.exe' -o -iname '*.qm' \) | wc -l) files"
