#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the same tests under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --workflow --preset test
cmake --workflow --preset sanitize
