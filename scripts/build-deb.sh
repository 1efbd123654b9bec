#!/usr/bin/env bash
# Builds the Debian package build/deb/prize-draw_<version>_<arch>.deb; install it with
# apt-get install ./build/deb/prize-draw_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh dpkg-dev file
# Debian's hardening: fortified sources, the stack protector, relocations read-only and bound at start.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build/deb -G Ninja --log-level=WARNING -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" -DBUILD_TESTING=OFF >/dev/null
cmake --build build/deb
(cd build/deb && cpack -G DEB >/dev/null)
ls build/deb/prize-draw_*.deb
