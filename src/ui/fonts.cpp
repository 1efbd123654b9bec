#include "fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QSet>
#include <QStringList>

namespace ui {
namespace {
QSet<QString> g_available;
}

void installFontSubstitutes() {
    const QString sans = QStringLiteral("Noto Sans CJK SC");
    const QString serif = QStringLiteral("Noto Serif CJK SC");
    const struct {
        QString face;
        QString substitute;
    } faces[] = {
        {QStringLiteral("微软雅黑"), sans},        // a plain sans-serif UI face
        {QStringLiteral("宋体"), serif},           // the classic Song (Ming) face
        {QStringLiteral("迷你简中倩"), serif},     // a slender display face: the serif's fine strokes
        {QStringLiteral("迷你简中特广告"), sans},  // a heavy poster face: the sans' solid strokes
    };
    const QStringList installed = QFontDatabase::families();
    for (const auto& [face, substitute] : faces) {
        if (installed.contains(face)) {
            g_available.insert(face);
        } else if (installed.contains(substitute)) {
            QFont::insertSubstitution(face, substitute);
            g_available.insert(face);
        }
    }
    // The default GUI font keeps its family and size, and draws Chinese with Simplified Chinese glyphs.
    QFont font = QGuiApplication::font();
    if (installed.contains(sans)) {
        font.setFamilies({font.family(), sans});
        QGuiApplication::setFont(font);
    }
}

bool faceAvailable(const QString& face) {
    return g_available.contains(face);
}

}  // namespace ui
