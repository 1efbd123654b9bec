#include "winnerlistcommands.h"

#include "platform/filesystem.h"
#include "records/winnerfile.h"
#include "records/winnerlist.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <algorithm>
#include <utility>

namespace session {

using platform::Answer;
using platform::MessageCode;

WinnerListCommands::WinnerListCommands(records::WinnerList& winnerList, platform::Dialogs& dialogs,
                                       platform::FileSystem& files, platform::FileDialogSettings& saveDialog)
    : m_winnerList(winnerList), m_dialogs(dialogs), m_files(files), m_dialog(saveDialog) {}

void WinnerListCommands::resumeSavingTo(const QString& fileName) {
    m_saveFileName = fileName;
    m_confirmSaveFile = !fileName.isEmpty();
}

bool WinnerListCommands::saveWinnerList(const Table& table) {
    if (!m_saveFileName.isEmpty() && std::exchange(m_confirmSaveFile, false) &&
        m_dialogs.messageBox(kResumedFileQuestion.arg(QDir::toNativeSeparators(m_saveFileName)),
                             MessageCode::YesNoQuestionNoDefault) != Answer::Yes)
        m_saveFileName.clear();
    if (m_saveFileName.isEmpty()) return saveWinnerListAs(table);
    // A known file is rewritten whatever the list holds: an empty list leaves an empty file.
    if (!write(m_saveFileName, table)) {
        reportFailed(m_saveFileName);
        return saveWinnerListAs(table);
    }
    emit saved(m_saveFileName);
    reportSaved(m_saveFileName);
    return true;
}

bool WinnerListCommands::saveWinnerListAs(const Table& table) {
    if (m_winnerList.isEmpty()) {
        m_dialogs.messageBox(kEmptyListMessage, MessageCode::OkInformation);
        return false;
    }
    const QStringList filters{kTextFilter, kCsvFilter, kXlsxFilter};
    // Until a file is written or the operator gives up: a place that fails is said, and another chosen.
    while (true) {
        m_dialog.type = platform::FileDialogType::Save;
        // An event from a file saves where its last save went, or into the documents; the built-in event
        // where the program was started (a shortcut of the installer's starts it in the documents).
        m_dialog.initialDirectory = !table ? m_files.currentDirectory()
                                    : !m_saveFileName.isEmpty()
                                        ? QFileInfo(m_saveFileName).absolutePath()
                                        : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        m_dialog.title = kDialogTitle;
        m_dialog.initialFilter = table ? (m_filter < 0 ? 2 : m_filter) : 0;
        m_dialog.otherFilters = table ? filters.mid(1) : QStringList();
        m_dialog.extensionFromFilter = table.has_value();
        const std::optional<QString> chosen = m_dialogs.fileDialog(m_dialog);
        if (!chosen) return false;
        if (!write(*chosen, table)) {
            reportFailed(*chosen);
            continue;
        }
        // The type of the file written is the one the dialog offers next time.
        const QString extension = QStringLiteral("*.") + QFileInfo(*chosen).suffix().toLower();
        const qsizetype type =
            std::find_if(filters.cbegin(), filters.cend(),
                         [&](const QString& filter) { return filter.contains(extension); }) -
            filters.cbegin();
        m_filter = type < filters.size() ? int(type) : 0;
        m_saveFileName = *chosen;
        emit saved(m_saveFileName);
        reportSaved(m_saveFileName);
        return true;
    }
}

bool WinnerListCommands::write(const QString& fileName, const Table& table) {
    if (table) {
        const QString extension = QFileInfo(fileName).suffix().toLower();
        if (extension == QLatin1String("csv"))
            return records::writeWholeFile(m_files, fileName, csvFile(*table));
        if (extension == QLatin1String("xlsx"))
            return records::writeWholeFile(m_files, fileName, xlsxFile(*table));
    }
    QStringList lines = m_winnerList.savedLines();
    // A checkable draw's text file carries what checks it too, after an empty line.
    if (const QList<QStringList> trailer = table ? table->trailer : QList<QStringList>();
        !trailer.isEmpty()) {
        lines << QString();
        for (const QStringList& row : trailer) lines << row.join(QStringLiteral("："));
    }
    return records::writeWinnerList(m_files, fileName, lines);
}

void WinnerListCommands::reportSaved(const QString& fileName) {
    m_dialogs.messageBox(fileName + kSavedMessage, MessageCode::OkInformation);
}

void WinnerListCommands::reportFailed(const QString& fileName) {
    const QFileInfo file(fileName);
    const QFileInfo folder(file.absolutePath());
    const QStorageInfo disk(folder.absoluteFilePath());
    QString why = kNotWritten;
    if (!folder.isDir())
        why = kFolderGone;
    else if (file.exists() && !file.isFile())
        why = kNotAFile;
    else if (!folder.isWritable() || (file.exists() && !file.isWritable()))
        why = kNoPermission;
    else if (disk.isValid() && disk.isReadOnly())
        why = kReadOnlyDisk;
    else if (disk.isValid() && disk.bytesAvailable() < (1 << 20))  // no list is that large
        why = kDiskFull;
    m_dialogs.messageBox(kFailedMessage + kFailedAdvice.arg(why), MessageCode::OkWarning, kFailedTitle);
}

bool WinnerListCommands::clearWinnerList() {
    if (m_dialogs.messageBox(kClearQuestion, MessageCode::YesNoQuestionNoDefault) != Answer::Yes)
        return false;
    // Only the list is emptied: saveFileName is kept, so a later save still targets the same file.
    m_winnerList.clear();
    return true;
}

bool WinnerListCommands::confirmExit() {
    return m_dialogs.messageBox(kExitQuestion, MessageCode::YesNoQuestionNoDefault) == Answer::Yes;
}

}  // namespace session
