#include "fonts.h"

#include "platform/fontconfiguration.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QResource>

namespace ui {
namespace {

// The font file's bytes where they lie in the program, else a copy.
QByteArray fontData(const QString& path) {
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size());
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The program's family, then the first of the system's faces of that design that is installed. Under the
// program's own font configuration the system's only Chinese faces are the Simplified ones, of each design,
// and Qt finds the right one by itself the first time a name needs it; named, it would sort the system's
// fonts for a fallback list at every font it loads.
QStringList withSystemFace(const QString& own, std::initializer_list<const char*> systemFaces) {
    QStringList list{own};
    if (platform::ownFontConfigurationInUse()) return list;
    for (const char* face : systemFaces) {
        if (QFontDatabase::hasFamily(QString::fromLatin1(face))) {
            list << QString::fromLatin1(face);
            break;
        }
    }
    return list;
}

}  // namespace

void installFonts() {
    static bool installed = false;
    if (std::exchange(installed, true)) return;
    for (const char* file :
         {"PrizeDrawSans-Regular", "PrizeDrawSans-Bold", "PrizeDrawSerif-Regular", "PrizeDrawSerif-Bold"}) {
        const QString path = QStringLiteral(":/fonts/%1.otf").arg(QLatin1String(file));
        if (QFontDatabase::addApplicationFontFromData(fontData(path)) < 0)
            qWarning("The font %s could not be loaded", qUtf8Printable(path));
    }
    // For every class of widget: QApplication's, unlike QGuiApplication's, replaces the platform's fonts
    // for message boxes, menus and the like too.
    QApplication::setFont(fontFor(QStringLiteral("微软雅黑"), QApplication::font()));
}

QFont fontFor(const QString& face, QFont font) {
    installFonts();
    // 宋体 is the classic Song (Ming) face, 迷你简中倩 a slender display face: the serif's fine strokes.
    // 微软雅黑 is a plain sans-serif UI face, 迷你简中特广告 a heavy poster face: the sans' solid strokes.
    const bool serif = face == u"宋体" || face == u"迷你简中倩";
    // Behind the program's face, the system's Simplified Chinese face of its kind, named: left to itself,
    // Qt may draw a Chinese name with Japanese glyphs.
    static const QStringList sans = withSystemFace(kSansFamily, {"Noto Sans CJK SC", "Microsoft YaHei"});
    static const QStringList serifs = withSystemFace(kSerifFamily, {"Noto Serif CJK SC", "SimSun"});
    font.setFamilies(serif ? serifs : sans);
    font.setStyleHint(serif ? QFont::Serif : QFont::SansSerif);
    return font;
}

}  // namespace ui
