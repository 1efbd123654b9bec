#!/usr/bin/env python3
"""Writes the licences and notices of the Windows program's folder: the program's own licence, the texts each
bundled part requires (from the sources it is built from and Debian's copyright files), and
THIRD-PARTY-NOTICES.txt, which names every file of the folder that comes from elsewhere, its source, its
licences and how to build it again.

Usage: notices.py sources TEXTS QT_SOURCE ICU_SOURCE
           the licence texts of Qt's and ICU's source trees, into the folder TEXTS (kept with the Qt build)
       notices.py folder OUT TEXTS QT_VERSION ICU_VERSION MINGW_VERSION TRANSLATIONS_VERSION QRENCODE_VERSION
                  QT_OPTIONS...
           the licences and notices of the program's folder OUT
"""
import json
import pathlib
import shutil
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]

# Qt's third-party parts that the shipped libraries and plugins do not hold (other platforms, other modules).
QT_NOT_SHIPPED = {
    "VulkanMemoryAllocator", "android-native-style", "android-gradle-wrapper", "forkfd", "libpsl", "vera_font",
    "dejayvu", "xcb-xinput", "qeventdispatcher_cf", "libdbus-1-headers", "opengl-headers", "opengl-es2-headers",
    "vulkan-xml-spec", "psl", "cocoa-platform-plugin", "valgrind", "cycle", "linuxperf", "pixman",
}

QT = ["licenses/Qt-LGPL-3.0-only.txt", "licenses/Qt-GPL-3.0-only.txt", "licenses/Qt-third-party.txt"]
MINGW = ["licenses/GCC-runtime.txt"]

# Every file of the folder that is not the program's own text, what it is and the licences that go with it.
# tests/windows/licences.sh fails on a library or program in the folder that this does not name.
def bundled(qt, icu, mingw, translations, qrencode):
    return [
        ("prize-draw.exe", f"the program, with toml11 (Debian libtoml11-dev) and its fonts built in; "
                           f"MinGW-w64 GCC {mingw}'s start-up code",
         ["LICENSE.txt", "licenses/toml11.txt", "licenses/fonts-OFL.txt"] + MINGW),
        ("Qt6Core.dll", f"Qt Core {qt} (Debian qt6-base)", QT),
        ("Qt6Gui.dll", f"Qt GUI {qt} (Debian qt6-base)", QT),
        ("Qt6Widgets.dll", f"Qt Widgets {qt} (Debian qt6-base)", QT),
        ("platforms/qwindows.dll", f"Qt's Windows platform plugin {qt} (Debian qt6-base)", QT),
        ("imageformats/qjpeg.dll", f"Qt's JPEG plugin {qt} (Debian qt6-base), with libjpeg", QT),
        ("translations/qtbase_zh_CN.qm", f"Qt's Chinese texts (Debian qt6-translations {translations})",
         QT[:2]),
        ("icudt72.dll", f"ICU {icu}'s data, cut to what the program uses (Debian icu)", ["licenses/ICU.txt"]),
        ("icuin72.dll", f"ICU {icu} (Debian icu)", ["licenses/ICU.txt"]),
        ("icuuc72.dll", f"ICU {icu} (Debian icu)", ["licenses/ICU.txt"]),
        ("libqrencode.dll", f"libqrencode {qrencode} (Debian qrencode), for the stage's QR codes",
         ["licenses/libqrencode-LGPL-2.1.txt"]),
        ("libstdc++-6.dll", f"GCC {mingw}'s C++ library (Debian gcc-mingw-w64)", MINGW),
        ("libgcc_s_seh-1.dll", f"GCC {mingw}'s support library (Debian gcc-mingw-w64)", MINGW),
        ("libwinpthread-1.dll", "MinGW-w64's winpthreads (Debian mingw-w64)", ["licenses/winpthreads.txt"]),
    ]


def qt_third_party(qt_source):
    """Qt's own record of the code of others in it, for the parts the shipped files hold, each with its text."""
    parts = []
    for record in sorted(qt_source.glob("src/**/qt_attribution.json")):
        entries = json.loads(record.read_text(encoding="utf-8"), strict=False)
        for entry in entries if isinstance(entries, list) else [entries]:
            if entry.get("Id") in QT_NOT_SHIPPED:
                continue
            files = entry.get("LicenseFiles") or ([entry["LicenseFile"]] if entry.get("LicenseFile") else [])
            texts = [(record.parent / name).read_text(encoding="utf-8", errors="replace") for name in files]
            heading = f"{entry.get('Name')} {entry.get('Version', '')}".strip()
            lines = [heading, "=" * len(heading), f"In: {record.parent.relative_to(qt_source)}",
                     f"Used: {' '.join(entry.get('QtUsage', '').split())}",
                     f"Licence: {entry.get('License', entry.get('LicenseId', ''))}",
                     f"Copyright: {entry.get('Copyright', '').strip()}", ""]
            parts.append("\n".join(lines + texts))
    return "\n\n".join(parts) + "\n"


def sources(texts, qt_source, icu_source):
    texts.mkdir(parents=True, exist_ok=True)
    shutil.copy(qt_source / "LICENSES/LGPL-3.0-only.txt", texts / "Qt-LGPL-3.0-only.txt")
    shutil.copy(qt_source / "LICENSES/GPL-3.0-only.txt", texts / "Qt-GPL-3.0-only.txt")
    (texts / "Qt-third-party.txt").write_text(qt_third_party(qt_source), encoding="utf-8")
    shutil.copy(icu_source / "LICENSE", texts / "ICU.txt")


def folder(out, texts, qt, icu, mingw, translations, qrencode, options):
    licences = out / "licenses"
    licences.mkdir(parents=True, exist_ok=True)
    for text in texts.iterdir():
        shutil.copy(text, licences / text.name)
    shutil.copy(ROOT / "LICENSE", out / "LICENSE.txt")
    shutil.copy(ROOT / "art/fonts/LICENSE-OFL.txt", licences / "fonts-OFL.txt")
    shutil.copy("/usr/share/doc/gcc-mingw-w64-base/copyright", licences / "GCC-runtime.txt")
    shutil.copy("/usr/share/doc/mingw-w64-x86-64-dev/copyright", licences / "winpthreads.txt")
    shutil.copy("/usr/share/doc/libtoml11-dev/copyright", licences / "toml11.txt")

    rows = "\n".join(f"{name}: {what}\n    {' '.join(names)}" for name, what, names in
                     bundled(qt, icu, mingw, translations, qrencode))
    notice = f"""本程序（抽奖程序）以 MIT 许可证发布，见 LICENSE.txt。它附带的第三方软件及其许可证列在下面，许可证全文在 licenses 文件夹里。
Qt 以 LGPL-3.0 发布：这些 Qt 文件可以换成您自己编译的版本；Qt 的源代码可按下面所说取得。

The prize-draw program is released under the MIT licence (LICENSE.txt). The files below come from other
projects, each under the licences named beneath it, whose texts are in the licenses folder.

Files and their licences
------------------------
{rows}

Where the source is, and how to build these files again
-------------------------------------------------------
Every file above is built on Debian 12 from Debian's own packages and unmodified Debian source packages:
  qt6-base {qt}, icu {icu}, qrencode {qrencode} (its upstream tarball, built with -DBUILD_SHARED_LIBS=YES
  -DWITH_TOOLS=NO), qt6-translations {translations} (its .qm file as Debian ships it),
  gcc-mingw-w64 {mingw} and mingw-w64 (the runtime libraries as Debian ships them), libtoml11-dev.
The sources are in Debian's archive (https://deb.debian.org/debian, and for every version ever published
https://snapshot.debian.org), e.g. `apt-get source qt6-base={qt}`. The program's source, and the script
that builds all of this, scripts/build-windows.sh, are published with the program; it builds Qt with:
  {' '.join(options)}
and ICU with its data cut to the items dist/windows/icu-data.txt names.
For three years from the day this copy was distributed, its distributor will also give anyone who asks for it
the complete corresponding source of Qt, ICU and libqrencode as built here, on a medium customarily used for software
interchange, for no more than the cost of making and sending it.

To use another Qt, build Qt 6.4 for MinGW-w64 (x86_64) and put its Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll
and plugins in place of these.
"""
    (out / "THIRD-PARTY-NOTICES.txt").write_text(notice, encoding="utf-8")


if __name__ == "__main__":
    if sys.argv[1] == "sources":
        sources(*(pathlib.Path(p) for p in sys.argv[2:5]))
    else:
        folder(pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3]), *sys.argv[4:9], sys.argv[9:])
