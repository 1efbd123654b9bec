#pragma once

// The event editor (活动设置): an event prepared without writing a file. Three pages, in the order an
// organiser works: the staff list as it will be read, with its warnings and the fixes it offers; the prizes;
// the look, with the stage as the projector will show it. Every change is checked as --check checks the file,
// with the same messages; saving writes the event file beside the staff list, keeping what an edited file
// had.

#include "draw/eventfile.h"
#include "editor/eventdocument.h"

#include <QImage>
#include <QWidget>
#include <memory>
#include <variant>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class QTimer;

namespace platform {
class Dialogs;
}

namespace ui {

class EventEditor final : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("抽奖活动设置");
    static inline const QString kSaveFailed = QStringLiteral(
        "没能保存活动文件：\r\n%1\r\n%2\r\n请换一个文件夹（例如桌面）再试，设置都还在窗口里。");
    static inline const QString kReady = QStringLiteral("可以抽奖。");

    // dialogs: the operator's questions and the file dialog; null for the real ones.
    explicit EventEditor(platform::Dialogs* dialogs = nullptr, QWidget* parent = nullptr);
    ~EventEditor() override;

    // Whether a file given to the program is a staff list (.xlsx, .ods, .csv, .txt) rather than an event.
    static bool isStaffList(const QString& path);

    // An existing event file, to edit; false (said to the operator) where it cannot be read.
    bool openEvent(const QString& path);
    // A staff list to start from: the event file is to be written beside it.
    void useStaffList(const QString& path);

    QString eventPath() const { return m_eventPath; }
    const editor::EventDocument& document() const { return m_document; }
    // The event as the file would read now, or the first fault, as --check says it.
    const std::variant<draw::Event, draw::EventFileError>& checked() const { return m_checked; }
    // Writes the event file; true when written.
    bool save();

signals:
    // 开始抽奖: the event file, saved, to be drawn.
    void startRequested(const QString& eventFile);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* staffPage();
    QWidget* prizesPage();
    QWidget* lookPage();
    void chooseStaffList();
    void fromFields();
    void toFields();
    void recheck();
    void showStaffList();
    void showPreview();
    void fitPreview();
    int suggestedNumberWidth() const;
    QString relativeToEvent(const QString& path) const;

    std::unique_ptr<platform::Dialogs> m_ownDialogs;
    platform::Dialogs* m_dialogs;
    editor::EventDocument m_document;
    QString m_eventPath;
    std::variant<draw::Event, draw::EventFileError> m_checked;
    bool m_filling = false;  // the fields are being set from the document: no change to write back
    QTimer* m_checkSoon;

    QTabWidget* m_pages;
    QLabel* m_staffFile;
    QSpinBox* m_numberWidth;
    QLineEdit* m_sheet;
    QLabel* m_staffSummary;
    QTableWidget* m_staffRows;
    QListWidget* m_warnings;
    QPushButton* m_fixZeros;
    QTableWidget* m_prizes;
    QLabel* m_prizeTotal;
    QLineEdit* m_organisation;
    QLineEdit* m_title;
    QLineEdit* m_subtitle;
    QComboBox* m_draw;
    QListWidget* m_shown;
    QLineEdit* m_logo;
    QLineEdit* m_background;
    QLineEdit* m_soundRoll;
    QLineEdit* m_soundReveal;
    QSpinBox* m_volume;
    QLabel* m_preview;
    QImage m_previewImage;  // the stage at 1920 x 1080, shown as large as the page lets it be
    QLabel* m_status;
    QPushButton* m_saveButton;
    QPushButton* m_startButton;
};

}  // namespace ui
