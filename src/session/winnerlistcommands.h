#pragma once

#include "platform/dialogs.h"
#include "records/resultstable.h"

#include <QObject>
#include <QString>
#include <optional>

namespace platform {
class FileSystem;
}
namespace records {
class WinnerList;
}

namespace session {

// What the three small buttons do to the list of winners: save it to a GBK text file, clear it, and ask
// before leaving.
//
// Until a save through the dialog succeeds, a save asks for a file; from then on every save rewrites that
// file at once. A save that fails leaves the previous file as it was.
class WinnerListCommands : public QObject {
    Q_OBJECT

public:
    static inline const QString kEmptyListMessage = QStringLiteral("没有一个号码，何必保存呢？");
    static inline const QString kSavedMessage = QStringLiteral("\r\n保存成功！");  // after the file name
    static inline const QString kFailedMessage = QStringLiteral("文件另存为失败！");
    // After it: why, and what to do; then the dialog opens to choose another place.
    static inline const QString kFailedAdvice =
        QStringLiteral("\r\n%1\r\n请另选一个位置保存（例如桌面或 U 盘）。");
    static inline const QString kFolderGone = QStringLiteral("保存的位置已经不在了（U 盘拔掉了吗？）。");
    static inline const QString kNotAFile = QStringLiteral("这个名字已经是一个文件夹或设备，不是文件。");
    static inline const QString kNoPermission =
        QStringLiteral("没有权限写入这个位置，或者这个文件设成了只读。");
    static inline const QString kDiskFull = QStringLiteral("磁盘已满。");
    static inline const QString kReadOnlyDisk = QStringLiteral("这个磁盘只能读，不能写。");
    static inline const QString kNotWritten = QStringLiteral("写入文件时出了错。");
    static inline const QString kTextFilter = QStringLiteral("*.txt");
    static inline const QString kFailedTitle = QStringLiteral("失败");
    static inline const QString kDialogTitle = QStringLiteral("保存号码");
    static inline const QString kClearQuestion =
        QStringLiteral("清空后数据将无法恢复！\r\n真的清除所有的号码列表？");
    static inline const QString kExitQuestion = QStringLiteral("你的数据已经保存了吗？");
    static inline const QString kCsvFilter = QStringLiteral("CSV UTF-8 表格 (*.csv)");
    static inline const QString kXlsxFilter = QStringLiteral("Excel 工作簿 (*.xlsx)");
    static inline const QString kResumedFileQuestion =
        QStringLiteral("上次的抽奖把名单保存在：\r\n%1\r\n这次也保存到这个文件、覆盖它吗？选“否”另选文件。");

    // saveDialog: the settings of the window's file dialog; each save sets its type, folder, title and
    // filter.
    WinnerListCommands(records::WinnerList& winnerList, platform::Dialogs& dialogs,
                       platform::FileSystem& files, platform::FileDialogSettings& saveDialog);

    // Of an event from a file, its whole record as a table, which a save offers as CSV or .xlsx too (the
    // file's extension picks; a name typed without one gets the chosen filter's); any other is the text
    // file. None for the built-in event, which saves its text file alone.
    using Table = std::optional<records::ResultsTable>;

    // True when the list was written: to the file of the last save, or where the dialog says.
    bool saveWinnerList(const Table& table = {});
    // Always asks where, and in which format where the event offers several: the dialog's type is the last
    // one chosen, an event from a file's a workbook the first time.
    bool saveWinnerListAs(const Table& table = {});

    // Asks, and on Yes empties the winner list; true when it did.
    bool clearWinnerList();

    // Asks whether the data was saved; true when the operator answered Yes and the program is to end.
    bool confirmExit();

    // The file of the last successful save; empty until one succeeds.
    const QString& saveFileName() const { return m_saveFileName; }
    // Saves go on to the file a resumed event's journal names. Anyone who could write the journal folder may
    // have written it: the first save asks before it rewrites it (No: the dialog), and later ones do not.
    void resumeSavingTo(const QString& fileName);

signals:
    // The file, as soon as a save has put it in place, before the operator is told: a kill while the message
    // is open loses nothing of it.
    void saved(const QString& fileName);

private:
    bool write(const QString& fileName, const Table& table);
    void reportSaved(const QString& fileName);
    // Says why a save to this file failed; the dialog is then offered for another place.
    void reportFailed(const QString& fileName);

    records::WinnerList& m_winnerList;
    platform::Dialogs& m_dialogs;
    platform::FileSystem& m_files;
    platform::FileDialogSettings& m_dialog;
    int m_filter = -1;  // the dialog's type last chosen; none yet
    QString m_saveFileName;
    bool m_confirmSaveFile = false;
};

}  // namespace session
