/*
 * Carries out the operator's commands on the winner list: save, save under a chosen name, clear
 * and confirm the exit. Saving goes straight to saveFileName once it is known and through the file
 * dialog until then; both ways write with writeWinnerList() and report the outcome in a message
 * box.
 */
#include "winnerrecords.h"

#include "platform/filesystem.h"

#include <QStringListModel>

namespace records {

using platform::Answer;
using platform::MessageCode;

WinnerRecords::WinnerRecords(QStringListModel& winnerList, platform::Dialogs& dialogs,
                             platform::FileSystem& files, platform::FileDialogSettings& saveDialog)
    : m_winnerList(winnerList), m_dialogs(dialogs), m_files(files), m_dialog(saveDialog) {}

void WinnerRecords::saveWinnerList() {
    if (saveFileName.isEmpty()) {
        saveWinnerListAs();
        return;
    }
    // A known file is rewritten whatever the list holds: an empty list leaves an empty file.
    if (writeWinnerList(saveFileName))
        reportSaved(saveFileName);
    else
        reportFailed();
}

void WinnerRecords::saveWinnerListAs() {
    if (m_winnerList.rowCount() == 0) {
        m_dialogs.messageBox(kEmptyListMessage, MessageCode::OkInformation);
        return;
    }
    m_dialog.type = platform::FileDialogType::Save;
    m_dialog.initialDirectory = m_files.currentDirectory();
    m_dialog.title = kDialogTitle;
    m_dialog.initialFilter = 0;
    const std::optional<QString> chosen = m_dialogs.fileDialog(m_dialog);
    // A cancelled dialog ends the command without a message and leaves saveFileName as it was.
    if (!chosen) return;
    if (writeWinnerList(*chosen)) {
        reportSaved(*chosen);
        // Remembered only after a successful write, so after a failed first save the next one asks
        // for a name again.
        saveFileName = *chosen;
    } else {
        reportFailed();
    }
}

bool WinnerRecords::writeWinnerList(const QString& fileName) {
    const auto file = m_files.openForRewriting(fileName);
    if (!file) return false;
    const int count = m_winnerList.rowCount();
    // The counter outlives the loop: after a failed write it holds the number of the failing line,
    // counted from 1, and after a full pass count + 1. Model rows count from 0, hence the - 1.
    for (saveItemIndex = 1; saveItemIndex <= count; ++saveItemIndex) {
        if (!file->writeLine(m_winnerList.index(saveItemIndex - 1).data().toString()))
            return false;  // the target keeps what it held before
    }
    return file->close();
}

void WinnerRecords::reportSaved(const QString& fileName) {
    m_dialogs.messageBox(fileName + kSavedMessage, MessageCode::OkInformation);
}

void WinnerRecords::reportFailed() {
    m_dialogs.messageBox(kFailedMessage, MessageCode::OkWarning, kFailedTitle);
}

void WinnerRecords::clearWinnerList() {
    if (m_dialogs.messageBox(kClearQuestion, MessageCode::YesNoQuestion) == Answer::Yes)
        m_winnerList.removeRows(0, m_winnerList.rowCount());
}

bool WinnerRecords::confirmExit() {
    return m_dialogs.messageBox(kExitQuestion, MessageCode::YesNoQuestion) == Answer::Yes;
}

}  // namespace records
