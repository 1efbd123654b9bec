/*
 * Puts the application on one Fusion-based proxy style and reads its PNG pictures. install() sets
 * the style and then the palette that goes with it; from there Qt's widgets reach the two
 * overrides, which answer one hint and three message box icons themselves and pass the rest on to
 * Fusion. The icons come through readPng().
 */
#include "programstyle.h"

#include <QApplication>
#include <QImageReader>
#include <QPixmap>

namespace ui {

QImage readPng(const QString& path) {
    // Told the format and not to guess it: a reader left to guess loads every image plugin to ask each.
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QString drawingStyleName(const QStyle* style) {
    // Only one proxy is unwrapped: under ProgramStyle the answer is its Fusion base, from whose
    // name ScrollBarStyle builds its own.
    if (const auto* proxy = qobject_cast<const QProxyStyle*>(style)) style = proxy->baseStyle();
    return style->name();
}

ProgramStyle::ProgramStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

void ProgramStyle::install() {
    if (dynamic_cast<ProgramStyle*>(QApplication::style())) return;
    // QApplication takes ownership of the style. The palette is asked of it afterwards, so the
    // order matters.
    QApplication::setStyle(new ProgramStyle);
    QApplication::setPalette(QApplication::style()->standardPalette());
}

int ProgramStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returned) const {
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returned);
}

QIcon ProgramStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                 const QWidget* widget) const {
    const char* name = icon == SP_MessageBoxQuestion      ? "question"
                       : icon == SP_MessageBoxInformation ? "information"
                       : icon == SP_MessageBoxWarning     ? "warning"
                                                          : nullptr;
    if (!name) return QProxyStyle::standardIcon(icon, option, widget);
    QIcon pictures;
    for (int size : {48, 96}) {
        pictures.addPixmap(QPixmap::fromImage(
            readPng(QStringLiteral(":/art/dialog-%1-%2.png").arg(QLatin1String(name)).arg(size))));
    }
    return pictures;
}

}  // namespace ui
