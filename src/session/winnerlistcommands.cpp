#include "winnerlistcommands.h"

#include "platform/filesystem.h"
#include "records/winnerfile.h"
#include "records/winnerlist.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <utility>

namespace session {

using platform::Answer;
using platform::MessageCode;

WinnerListCommands::WinnerListCommands(records::WinnerList& winnerList, platform::Dialogs& dialogs,
                                       platform::FileSystem& files, platform::FileDialogSettings& saveDialog)
    : m_winnerList(winnerList), m_dialogs(dialogs), m_files(files), m_dialog(saveDialog) {}

bool WinnerListCommands::saveWinnerList() {
    if (!saveFileName.isEmpty() && std::exchange(confirmSaveFile, false) &&
        m_dialogs.messageBox(kResumedFileQuestion.arg(QDir::toNativeSeparators(saveFileName)),
                             MessageCode::YesNoQuestionNoDefault) != Answer::Yes)
        saveFileName.clear();
    if (saveFileName.isEmpty()) return saveWinnerListAs();
    // A known file is rewritten whatever the list holds: an empty list leaves an empty file.
    if (!write(saveFileName)) {
        reportFailed();
        return false;
    }
    if (saved) saved(saveFileName);
    reportSaved(saveFileName);
    return true;
}

bool WinnerListCommands::saveWinnerListAs() {
    if (m_winnerList.isEmpty()) {
        m_dialogs.messageBox(kEmptyListMessage, MessageCode::OkInformation);
        return false;
    }
    m_dialog.type = platform::FileDialogType::Save;
    // An event from a file saves where its last save went, or into the documents; the built-in event where
    // the program was started (a shortcut of the installer's starts it in the documents).
    m_dialog.initialDirectory = !table ? m_files.currentDirectory()
                                : !saveFileName.isEmpty()
                                    ? QFileInfo(saveFileName).absolutePath()
                                    : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    m_dialog.title = kDialogTitle;
    m_dialog.initialFilter = 0;
    m_dialog.otherFilters = table ? QStringList{kCsvFilter, kXlsxFilter} : QStringList();
    m_dialog.extensionFromFilter = bool(table);
    const std::optional<QString> chosen = m_dialogs.fileDialog(m_dialog);
    if (!chosen) return false;
    if (!write(*chosen)) {
        reportFailed();
        return false;
    }
    saveFileName = *chosen;
    if (saved) saved(saveFileName);
    reportSaved(saveFileName);
    return true;
}

bool WinnerListCommands::write(const QString& fileName) {
    if (table) {
        const QString extension = QFileInfo(fileName).suffix().toLower();
        if (extension == QLatin1String("csv"))
            return records::writeWholeFile(m_files, fileName, csvFile(table()));
        if (extension == QLatin1String("xlsx"))
            return records::writeWholeFile(m_files, fileName, xlsxFile(table()));
    }
    QStringList lines = m_winnerList.savedLines();
    // A checkable draw's text file carries what checks it too, after an empty line.
    if (const QList<QStringList> trailer = table ? table().trailer : QList<QStringList>();
        !trailer.isEmpty()) {
        lines << QString();
        for (const QStringList& row : trailer) lines << row.join(QStringLiteral("："));
    }
    return records::writeWinnerList(m_files, fileName, lines);
}

void WinnerListCommands::reportSaved(const QString& fileName) {
    m_dialogs.messageBox(fileName + kSavedMessage, MessageCode::OkInformation);
}

void WinnerListCommands::reportFailed() {
    m_dialogs.messageBox(kFailedMessage, MessageCode::OkWarning, kFailedTitle);
}

bool WinnerListCommands::clearWinnerList() {
    if (m_dialogs.messageBox(kClearQuestion, MessageCode::YesNoQuestionNoDefault) != Answer::Yes)
        return false;
    m_winnerList.clear();
    return true;
}

bool WinnerListCommands::confirmExit() {
    return m_dialogs.messageBox(kExitQuestion, MessageCode::YesNoQuestionNoDefault) == Answer::Yes;
}

}  // namespace session
