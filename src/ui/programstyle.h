#pragma once

#include <QImage>
#include <QProxyStyle>

namespace ui {

// The program's look on every system: the Fusion style, whose dialogs are the same everywhere. Their buttons
// carry no icons, as on Windows, and a message box's icon is Qt's own picture, not one looked for in an icon
// theme: on Linux the first message box would otherwise wait for the theme's index (hicolor's alone is 3,800
// lines) to be read, and for the buttons' pictures to be decoded, some 20 ms before it can show.
class ProgramStyle final : public QProxyStyle {
public:
    ProgramStyle();

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returned = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    // Makes it the application's style, with its colours, unless it is already.
    static void install();
};

// The name of style, or of the style that draws for it where it is a proxy.
QString drawingStyleName(const QStyle* style);

// A PNG picture of the program's or of Qt's resources, read without asking any image plugin.
QImage readPng(const QString& path);

}  // namespace ui
