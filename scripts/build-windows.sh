#!/usr/bin/env bash
# Builds the program for 64-bit Windows on Debian 12, from Debian's packages and sources only, and lays out
# build/windows/prize-draw-win64/ and build/windows/prize-draw-win64.zip (unzip, double-click prize-draw.exe), and
# the installer build/windows/prize-draw-setup.exe.
#
# Qt (qtbase, shared, so that the Qt DLLs stay replaceable as its LGPL asks) and ICU (Qt's GBK and GB18030
# converters on Windows) are built once into a cache folder named by their versions and options
# (PRIZE_DRAW_CACHE, by default ~/.cache/prize-draw); a second run takes the cached build.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
started=$SECONDS
step() { printf '[%4ds] %s\n' "$((SECONDS - started))" "$*"; }
jobs=$(nproc)

step "Debian packages"
scripts/setup.sh g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 dpkg-dev zip unzip qt6-base-dev-tools advancecomp nsis

# Source packages: a deb-src entry that mirrors the configured Debian sources, made once.
if ! apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Version:'; then
    step "A deb-src entry mirroring the configured Debian sources"
    [ "$(id -u)" -eq 0 ] && as_root=() || as_root=(sudo)
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
            "${as_root[@]}" tee /etc/apt/sources.list.d/prize-draw-deb-src.sources >/dev/null
    else
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
            "${as_root[@]}" tee /etc/apt/sources.list.d/prize-draw-deb-src.list >/dev/null
    fi
    "${as_root[@]}" apt-get update -q
fi

qt_version=$(apt-cache showsrc qt6-base | sed -n 's/^Version: //p' | sort -V | tail -1)
icu_version=$(apt-cache showsrc icu | sed -n 's/^Version: //p' | sort -V | tail -1)
mingw_version=$(x86_64-w64-mingw32-g++-posix -dumpversion)
# The options of the Qt build: changing any of them builds Qt anew in a folder of its own.
qt_options=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF
    -DFEATURE_zstd=OFF -DFEATURE_testlib_selfcover=OFF
    # Debian's source leaves out the Wintab headers the Windows platform plugin needs for tablets.
    -DFEATURE_tabletevent=OFF
    -DFEATURE_icu=ON
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF)
icu_data=$root/dist/windows/icu-data.txt
key=$(printf '%s\n' "$qt_version" "$icu_version" "$mingw_version" "${qt_options[@]}" | cat - "$icu_data" |
    sha256sum | cut -c1-12)
cache=${PRIZE_DRAW_CACHE:-$HOME/.cache/prize-draw}/windows/qt-${qt_version%%+*}-icu-${icu_version%%-*}-$key
prefix=$cache/prefix
export PRIZE_DRAW_WINDOWS_PREFIX=$prefix
toolchain=$root/dist/windows/mingw-w64-x86_64.cmake

if [ ! -e "$cache/done" ]; then
    step "Building Qt $qt_version and ICU $icu_version for Windows into $cache (a fresh machine's only long step)"
    rm -rf "$cache"
    mkdir -p "$cache/src"
    (cd "$cache/src" && apt-get source -q qt6-base="$qt_version" icu="$icu_version" >"$cache/src/apt-source.log" 2>&1) ||
        { cat "$cache/src/apt-source.log" >&2; exit 1; }
    icu_src=$(echo "$cache"/src/icu-*/source)
    qt_src=$(echo "$cache"/src/qt6-base-*/)

    step "ICU for the build machine (its tools make the Windows data)"
    mkdir -p "$cache/icu-host"
    (cd "$cache/icu-host" && "$icu_src/configure" --disable-tests --disable-samples --disable-extras >configure.log &&
        make -j"$jobs" >make.log 2>&1)

    step "ICU's data cut to what the program uses (dist/windows/icu-data.txt)"
    package=$(echo "$icu_src"/data/in/icudt*l.dat)
    LD_LIBRARY_PATH=$cache/icu-host/lib "$cache/icu-host/bin/icupkg" -l "$package" >"$cache/icu-items.txt"
    grep -v -E -f <(grep -v '^#' "$icu_data") "$cache/icu-items.txt" >"$cache/icu-removed.txt"
    LD_LIBRARY_PATH=$cache/icu-host/lib "$cache/icu-host/bin/icupkg" -r "$cache/icu-removed.txt" "$package"

    step "ICU for Windows"
    mkdir -p "$cache/icu-windows"
    (cd "$cache/icu-windows" &&
        CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix \
        "$icu_src/configure" --host=x86_64-w64-mingw32 --with-cross-build="$cache/icu-host" --prefix="$prefix" \
            --disable-tests --disable-samples --disable-extras --disable-tools >configure.log &&
        make -j"$jobs" >make.log 2>&1 && make install >install.log 2>&1)

    step "Qt for Windows: configuring"
    cmake -S "$qt_src" -B "$cache/qt-build" -G Ninja --log-level=WARNING \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" -DICU_ROOT="$prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        "${qt_options[@]}" >"$cache/qt-configure.log" 2>&1 || { tail -40 "$cache/qt-configure.log" >&2; exit 1; }
    step "Qt for Windows: building"
    cmake --build "$cache/qt-build" --parallel "$jobs" >"$cache/qt-build.log" 2>&1 ||
        { grep -m5 -B5 -A5 'error' "$cache/qt-build.log" >&2; exit 1; }
    cmake --install "$cache/qt-build" >"$cache/qt-install.log"
    python3 "$root/dist/windows/notices.py" sources "$cache/licence-texts" "$qt_src" "$icu_src/.."
    rm -rf "$cache/qt-build" "$cache/icu-host" "$cache/icu-windows" "$cache/src"
    touch "$cache/done"
else
    step "Qt and ICU for Windows: cached in $cache"
fi
if [ ! -s "$cache/licence-texts/ICU.txt" ]; then
    step "The licences in Qt's and ICU's sources"
    sources=$(mktemp -d)
    (cd "$sources" && apt-get source -q qt6-base="$qt_version" icu="$icu_version" >apt-source.log 2>&1) ||
        { cat "$sources/apt-source.log" >&2; exit 1; }
    python3 "$root/dist/windows/notices.py" sources "$cache/licence-texts" "$(echo "$sources"/qt6-base-*/)" \
        "$(echo "$sources"/icu-*/)"
    rm -rf "$sources"
fi

# Qt's Chinese texts beside the Qt build too, where the tests' Qt looks for them.
mkdir -p "$prefix/translations" && cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$prefix/translations/"

# toml11 is headers only: Debian's copy serves Windows as it is.
if [ ! -e "$prefix/include/toml.hpp" ]; then
    cp -r /usr/include/toml.hpp /usr/include/toml "$prefix/include/"
    mkdir -p "$prefix/share/cmake" && cp -r /usr/share/cmake/toml11 "$prefix/share/cmake/"
fi

# libqrencode for the stage's QR codes, built from Debian's source of it into the same prefix: its upstream
# tarball, which apt checks against the signed source description (Debian adds only its packaging).
qrencode_version=$(apt-cache showsrc qrencode | sed -n 's/^Version: //p' | sort -V | tail -1)
if [ "$(cat "$prefix/qrencode-version" 2>/dev/null)" != "$qrencode_version" ] || [ ! -e "$prefix/bin/libqrencode.dll" ]; then
    step "libqrencode $qrencode_version for Windows"
    work=$(mktemp -d)
    (cd "$work" && apt-get source -q --download-only qrencode="$qrencode_version" >apt-source.log 2>&1) || true
    orig=$(echo "$work"/qrencode_*.orig.tar.*)
    [ -f "$orig" ] || { cat "$work/apt-source.log" >&2; exit 1; }
    tar -xf "$orig" -C "$work"
    source_dir=$(echo "$work"/qrencode-*/)
    cmake -S "$source_dir" -B "$work/build" -G Ninja --log-level=WARNING -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=YES -DWITH_TOOLS=NO \
        -DWITH_TESTS=NO >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; exit 1; }
    cmake --build "$work/build" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
    cmake --install "$work/build" >/dev/null
    cp "$prefix/lib/libqrencode.dll" "$prefix/bin/"  # beside Qt's DLLs, where the tests find them under Wine
    cp "$source_dir/COPYING" "$cache/licence-texts/libqrencode-LGPL-2.1.txt"
    echo "$qrencode_version" >"$prefix/qrencode-version"
    rm -rf "$work"
fi

build=$root/build/windows
step "The program for Windows"
cmake -S "$root" -B "$build" -G Ninja --log-level=WARNING \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_CROSSCOMPILING_EMULATOR="env;PRIZE_DRAW_WINDOWS_PREFIX=$prefix;$root/dist/windows/wine-run.sh" >/dev/null
cmake --build "$build" --parallel "$jobs"

step "The portable folder and its zip"
folder=$build/prize-draw-win64
rm -rf "$folder" "$build/prize-draw-win64.zip"
mkdir -p "$folder"/{platforms,imageformats,translations}
x86_64-w64-mingw32-strip -o "$folder/prize-draw.exe" "$build/prize-draw.exe"
for dll in Qt6Core Qt6Gui Qt6Widgets; do cp "$prefix/bin/$dll.dll" "$folder/"; done
cp "$prefix"/bin/icu{dt,in,uc}[0-9]*.dll "$prefix/bin/libqrencode.dll" "$folder/"
cp "$prefix/plugins/platforms/qwindows.dll" "$folder/platforms/"
# No style plugin: the window draws in Fusion, which is part of Qt Widgets.
cp "$prefix/plugins/imageformats/qjpeg.dll" "$folder/imageformats/"
for runtime in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    cp "$(x86_64-w64-mingw32-g++-posix -print-file-name=$runtime)" "$folder/"
done
x86_64-w64-mingw32-strip "$folder"/*.dll "$folder"/*/*.dll
# Qt's own texts (the buttons of its boxes and dialogs) in Chinese: Debian's translation files serve every system.
cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$folder/translations/"
printf '[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n' >"$folder/qt.conf"
translations_version=$(dpkg-query -W -f='${Version}' qt6-translations-l10n)
python3 "$root/dist/windows/notices.py" folder "$folder" "$cache/licence-texts" "$qt_version" "$icu_version" \
    "$mingw_version" "$translations_version" "$qrencode_version" "${qt_options[@]}"
cp "$root/examples/staff-party.draw.toml" "$root/examples/staff.csv" "$folder/"
# The checks of a checkable draw's results that need not the program: a page for any browser, and a script.
cp "$root/tools/verify-draw.html" "$root/tools/verify-draw.py" "$folder/"
# The guide in Chinese, with its pictures.
cp "$root/docs/使用说明.md" "$folder/" && cp -r "$root/docs/guide" "$folder/"
(cd "$build" && zip -9 -qr prize-draw-win64.zip prize-draw-win64)
advzip -q -z -3 "$build/prize-draw-win64.zip"  # deflate as 7-Zip does it, for a zip 4 % smaller
step "The installer"
# The licences the installer shows: the notices, as a text with a byte-order mark, which NSIS reads as UTF-8.
printf '\xEF\xBB\xBF' | cat - "$folder/THIRD-PARTY-NOTICES.txt" >"$build/installer-licences.txt"
version=$(sed -n 's/^project(prize-draw VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
makensis -V2 -DFOLDER="$folder" -DOUT="$build/prize-draw-setup.exe" -DVERSION="$version" \
    -DICON="$root/dist/windows/prize-draw.ico" -DLICENCES="$build/installer-licences.txt" \
    "$root/dist/windows/installer.nsi"
step "Done: $folder ($(du -sh "$folder" | cut -f1)), $build/prize-draw-win64.zip ($(du -h "$build/prize-draw-win64.zip" | cut -f1)), $build/prize-draw-setup.exe ($(du -h "$build/prize-draw-setup.exe" | cut -f1))"
