#include "fontconfiguration.h"

#include <QByteArray>
#include <QFileInfo>
#include <QStringList>
#include <QtGlobal>

#if __has_include(<fontconfig/fontconfig.h>)
#include <fontconfig/fontconfig.h>
#define PRIZE_DRAW_FONTCONFIG 1
#endif

namespace platform {

#ifdef PRIZE_DRAW_FONTCONFIG
namespace {

// Debian's folders: Noto CJK (and Noto's other scripts, where installed) for Chinese text beyond the
// program's own faces, DejaVu for Latin beyond ASCII. Of the CJK collections only the Simplified Chinese
// faces are taken, and of DejaVu only the upright faces of normal width (the program draws no italic,
// condensed or light text, and synthesises slant where asked); of the monospaced faces only DejaVu's (the
// program draws no monospaced text): every face more is one more to match at every font Qt loads.
constexpr const char* kNotoFolders[] = {"/usr/share/fonts/opentype/noto", "/usr/share/fonts/truetype/noto"};
constexpr const char* kOtherFolders[] = {"/usr/share/fonts/truetype/dejavu"};

// Debian's rendering defaults (slight hinting, antialiasing, the default LCD filter, synthetic oblique and
// bold where a face lacks them), the generic families and the fallback to sans-serif for a family that is
// not there.
constexpr const char* kRules = R"(
  <selectfont><rejectfont>
    <pattern><patelt name="family"><string>Noto Sans CJK JP</string></patelt></pattern>
    <pattern><patelt name="family"><string>Noto Sans CJK KR</string></patelt></pattern>
    <pattern><patelt name="family"><string>Noto Sans CJK TC</string></patelt></pattern>
    <pattern><patelt name="family"><string>Noto Sans CJK HK</string></patelt></pattern>
    <pattern><patelt name="family"><string>Noto Serif CJK JP</string></patelt></pattern>
    <pattern><patelt name="family"><string>Noto Serif CJK KR</string></patelt></pattern>
    <pattern><patelt name="family"><string>Noto Serif CJK TC</string></patelt></pattern>
    <pattern><patelt name="family"><string>Noto Serif CJK HK</string></patelt></pattern>
    <pattern><patelt name="family"><string>Noto Sans Mono CJK JP</string></patelt></pattern>
    <pattern><patelt name="family"><string>Noto Sans Mono CJK KR</string></patelt></pattern>
    <pattern><patelt name="family"><string>Noto Sans Mono CJK TC</string></patelt></pattern>
    <pattern><patelt name="family"><string>Noto Sans Mono CJK HK</string></patelt></pattern>
    <pattern><patelt name="family"><string>Noto Sans Mono CJK SC</string></patelt></pattern>
    <glob>/usr/share/fonts/truetype/noto/Noto*Mono*</glob>
    <glob>/usr/share/fonts/truetype/dejavu/DejaVu*Condensed*</glob>
    <glob>/usr/share/fonts/truetype/dejavu/DejaVu*Oblique*</glob>
    <glob>/usr/share/fonts/truetype/dejavu/DejaVu*Italic*</glob>
    <glob>/usr/share/fonts/truetype/dejavu/DejaVu*ExtraLight*</glob>
    <glob>/usr/share/fonts/truetype/dejavu/DejaVuMath*</glob>
  </rejectfont></selectfont>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <match target="pattern"><edit name="hintstyle" mode="append"><const>hintslight</const></edit></match>
  <match target="pattern"><edit name="antialias" mode="append"><bool>true</bool></edit></match>
  <match target="pattern"><edit name="lcdfilter" mode="append"><const>lcddefault</const></edit></match>
  <match target="pattern">
    <test qual="all" name="family" compare="not_eq"><string>sans-serif</string></test>
    <test qual="all" name="family" compare="not_eq"><string>serif</string></test>
    <test qual="all" name="family" compare="not_eq"><string>monospace</string></test>
    <edit name="family" mode="append_last"><string>sans-serif</string></edit>
  </match>
  <alias><family>sans-serif</family><prefer><family>DejaVu Sans</family><family>Noto Sans CJK SC</family></prefer></alias>
  <alias><family>serif</family><prefer><family>DejaVu Serif</family><family>Noto Serif CJK SC</family></prefer></alias>
  <alias><family>monospace</family><prefer><family>DejaVu Sans Mono</family><family>Noto Sans Mono CJK SC</family></prefer></alias>
  <match target="font">
    <test name="slant"><const>roman</const></test>
    <test target="pattern" name="slant" compare="not_eq"><const>roman</const></test>
    <edit name="matrix" mode="assign">
      <times><name>matrix</name><matrix><double>1</double><double>0.2</double><double>0</double><double>1</double></matrix></times>
    </edit>
    <edit name="slant" mode="assign"><const>oblique</const></edit>
    <edit name="embeddedbitmap" mode="assign"><bool>false</bool></edit>
  </match>
  <match target="font">
    <test name="weight" compare="less_eq"><const>medium</const></test>
    <test target="pattern" name="weight" compare="more_eq"><const>bold</const></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="weight" mode="assign"><const>bold</const></edit>
  </match>
)";

QByteArray folders(const auto& candidates) {
    QByteArray xml;
    for (const char* folder : candidates) {
        if (QFileInfo(QString::fromLatin1(folder)).isDir())
            xml += "  <dir>" + QByteArray(folder) + "</dir>\n";
    }
    return xml;
}

}  // namespace
#endif

namespace {
bool g_inUse = false;
}  // namespace

bool ownFontConfigurationInUse() {
    return g_inUse;
}

bool useOwnFontConfiguration() {
#ifdef PRIZE_DRAW_FONTCONFIG
    if (qEnvironmentVariableIsSet("FONTCONFIG_FILE") || qEnvironmentVariableIsSet("FONTCONFIG_PATH"))
        return false;
    const QByteArray noto = folders(kNotoFolders);
    if (noto.isEmpty()) return false;
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<fontconfig>\n" + noto + folders(kOtherFolders) +
                           kRules + "</fontconfig>\n";
    FcConfig* config = FcConfigCreate();
    if (!config) return false;
    const bool built =
        FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.constData()), FcTrue) &&
        FcConfigBuildFonts(config) && FcConfigSetCurrent(config);
    FcConfigDestroy(config);  // the current configuration holds its own reference
    g_inUse = built;
    return built;
#else
    return false;
#endif
}

}  // namespace platform
