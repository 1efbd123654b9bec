#include "fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

namespace ui {

void installFontSubstitutes()
{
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
        if (!installed.contains(face))
            QFont::insertSubstitution(face, substitute);
    }
    // The default GUI font keeps its size but draws Chinese with Simplified Chinese glyphs.
    QFont font = QGuiApplication::font();
    if (installed.contains(sans)) {
        font.setFamilies({sans});
        QGuiApplication::setFont(font);
    }
}

}  // namespace ui
