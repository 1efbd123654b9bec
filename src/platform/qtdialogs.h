#pragma once

#include "dialogs.h"

#include <functional>
#include <memory>

class QDialog;
class QMessageBox;
class QFileDialog;
class QWidget;

namespace platform {

// Message boxes and the file dialog as Qt's own, modal to the main window.
class QtDialogs final : public Dialogs {
public:
    // parent: the window the boxes are modal to; defaultTitle: the title of a box shown without one;
    // fullScreenScale: how much larger than designed the window's layout is drawn while it fills a screen
    // (1 when it does not), by which the boxes and dialogs are drawn larger too, without a frame.
    QtDialogs(QWidget* parent, QString defaultTitle, std::function<qreal()> fullScreenScale = {});

    Answer messageBox(const QString& text, MessageCode code, const QString& title = {}) override;
    std::optional<QString> fileDialog(const FileDialogSettings& settings) override;
    std::optional<QString> askText(const QString& prompt, const QString& title) override;
    std::optional<int> askChoice(const QString& prompt, const QString& title,
                                 const QStringList& choices) override;

    // The box and the dialog as they would be shown, for a look without showing them.
    std::unique_ptr<QMessageBox> makeMessageBox(const QString& text, MessageCode code,
                                                const QString& title) const;
    std::unique_ptr<QFileDialog> makeFileDialog(const FileDialogSettings& settings) const;

private:
    // Shows the dialog until it is answered; its result.
    int run(QDialog& dialog) const;
    // In full screen: the dialog at the layout's scale, frameless, in front of the audience.
    void fitFullScreen(QWidget& dialog) const;

    QWidget* m_parent;
    QString m_defaultTitle;
    std::function<qreal()> m_fullScreenScale;
};

}  // namespace platform
