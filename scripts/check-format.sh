#!/usr/bin/env bash
# Fails when clang-format, with the project's .clang-format, would change any source file.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh clang-format
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "formatting: every source as clang-format has it"
