#pragma once

// The one window of the prize draw.
//
// The window is built from the table in layout.cpp and wires its controls to two pieces of logic that know
// no widgets: draw::Draw (the rolling number and the draw step) and records::WinnerRecords (saving,
// clearing, leaving). The winner list lives only in the list box's model, which both of them work on.
// Everything modal, the disk and the random numbers come through the interfaces of platform/, so tests
// hand the window scripted doubles.

#include "draw/draw.h"
#include "draw/drawview.h"
#include "records/winnerrecords.h"

#include <QStringListModel>
#include <QWidget>
#include <memory>

class QLabel;
class QListView;
class QPushButton;
class QTimer;
class RollingLabel;

namespace ui {

class MainWindow final : public QWidget, private draw::DrawView {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("抽奖程序");

    // Doubles for tests; whatever is left null, the window makes its real one.
    struct Platform {
        platform::Dialogs* dialogs = nullptr;
        platform::FileSystem* files = nullptr;
        platform::Random* random = nullptr;
    };

    MainWindow();
    explicit MainWindow(Platform platform);
    ~MainWindow() override;

    draw::Draw& draw() { return *m_draw; }
    records::WinnerRecords& records() { return *m_records; }
    QStringListModel& winnerList() { return m_winnerList; }

signals:
    // The operator confirmed leaving: the program is to end with status 0.
    void exitRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showNumber(const QString& number) override;
    void showPrize(const QString& prize, std::optional<QColor> background) override;
    void setDrawButton(const QString& caption, bool enabled) override;
    void setTimerPeriod(int milliseconds) override;

    void leave();

    std::unique_ptr<platform::Dialogs> m_ownDialogs;
    std::unique_ptr<platform::FileSystem> m_ownFiles;
    std::unique_ptr<platform::Random> m_ownRandom;
    QStringListModel m_winnerList;
    RollingLabel* m_number;
    QLabel* m_prize;
    QPushButton* m_drawButton;
    QTimer* m_timer;
    std::unique_ptr<records::WinnerRecords> m_records;
    std::unique_ptr<draw::Draw> m_draw;
    bool m_leaving = false;
    bool m_shown = false;
};

}  // namespace ui
