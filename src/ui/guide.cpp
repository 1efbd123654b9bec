/*
 * Looks for the guide's Markdown file in a fixed list of places and shows the first one found in a
 * text browser window, or a warning when none exists.
 */
#include "guide.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTextBrowser>

namespace ui {
namespace {

QString guideFile() {
    const QDir program(QCoreApplication::applicationDirPath());
    const QString candidates[] = {
        program.filePath(QStringLiteral("使用说明.md")),
        program.filePath(QStringLiteral("../share/doc/prize-draw/使用说明.md")),
        QStringLiteral(PRIZE_DRAW_SOURCE_DIR "/docs/使用说明.md"),
    };
    for (const QString& candidate : candidates) {
        // Absolute, because the caller builds both a file URL and the pictures' search folder from
        // it.
        if (QFileInfo::exists(candidate)) return QFileInfo(candidate).absoluteFilePath();
    }
    return {};
}

}  // namespace

void showGuide(QWidget* parent) {
    const QString file = guideFile();
    if (file.isEmpty()) {
        QMessageBox::warning(
            parent, QStringLiteral("使用说明"),
            QStringLiteral("找不到使用说明（使用说明.md）：它和程序放在一起，请重新安装或解压程序。"));
        return;
    }
    // Qt reads the Markdown itself, pictures too: no program of the system's is needed to open it.
    auto* browser = new QTextBrowser;
    // The browser has no parent to delete it, so closing it must; each call opens another window.
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->setObjectName(QStringLiteral("使用说明"));
    browser->setWindowTitle(QStringLiteral("抽奖程序 使用说明"));
    browser->setOpenExternalLinks(true);
    // Set before the source loads, so that relative picture names can be found in the guide's
    // folder.
    browser->setSearchPaths({QFileInfo(file).path()});
    browser->setSource(QUrl::fromLocalFile(file), QTextDocument::MarkdownResource);
    browser->resize(900, 720);
    browser->show();
    browser->raise();
    browser->activateWindow();
}

}  // namespace ui
