#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, with the Qt, ICU and MinGW runtime DLLs it needs found:
# CMake's emulator for the build's own tool and for the tests. Wine's prefix is the build's own.
set -euo pipefail
: "${PRIZE_DRAW_WINDOWS_PREFIX:?names the folder of the libraries built for Windows (scripts/build-windows.sh sets it)}"
mingw_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
pthread_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")
export WINEPREFIX=${WINEPREFIX:-${PRIZE_DRAW_WINE_PREFIX:-$HOME/.cache/prize-draw/wine}}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono, no Gecko: the program needs neither, and Wine would ask to download them.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# Wine's drive Z: is the root of the host's file system.
windows_path() { local path; path=$(realpath -m "$1"); printf 'Z:%s' "${path//\//\\}"; }
export WINEPATH="$(windows_path "$PRIZE_DRAW_WINDOWS_PREFIX/bin");$(windows_path "$mingw_runtime");$(windows_path "$pthread_runtime")"
# Qt's plugins of the Windows build, not the host's.
export QT_PLUGIN_PATH=$(windows_path "$PRIZE_DRAW_WINDOWS_PREFIX/plugins")
exec wine "$@"
