#pragma once

// The one window of the prize draw.
//
// The window is built from the table in layout.cpp and is the presenter of two pieces that know no widgets:
// draw::Draw, the engine that says what each tick and click did, and records::WinnerList, the typed list of
// winners that the list box shows. The window turns what happened into captions, colours, the end notice and
// the save; WinnerListCommands does what the three small buttons do. Everything modal, the disk and the
// random numbers come through the interfaces of platform/, so tests hand the window scripted doubles.

#include "draw/draw.h"
#include "records/winnerlist.h"

#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;
class QTimer;
class RollingLabel;

namespace platform {
class Dialogs;
class FileSystem;
class Random;
}  // namespace platform

namespace ui {

class WinnerListCommands;

class MainWindow final : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("抽奖程序");
    static inline const QString kIdleCaption = QStringLiteral("wad");
    static inline const QString kRollingCaption = QStringLiteral("正在滚动");
    static inline const QString kStoppedCaption = QStringLiteral("再次滚动");
    static inline const QString kEndNumber = QStringLiteral("0000");
    static inline const QString kEndNotice = QStringLiteral("抽奖活动结束!感谢您的参与,谢谢!!!");
    static inline const QString kEndNoticeTitle = QStringLiteral("已抽完");
    static constexpr int kRollPeriod = 1;  // milliseconds: the shortest the timer takes

    // Doubles for tests; whatever is left null, the window makes its real one.
    struct Platform {
        platform::Dialogs* dialogs = nullptr;
        platform::FileSystem* files = nullptr;
        platform::Random* random = nullptr;
    };

    MainWindow();
    explicit MainWindow(Platform platform, draw::Event event = draw::Event::builtIn());
    ~MainWindow() override;

    const draw::Draw& draw() const { return *m_draw; }
    WinnerListCommands& commands() { return *m_commands; }
    records::WinnerList& winnerList() { return m_winnerList; }

    // One tick of the rolling display, as the timer gives it.
    void tick();

signals:
    // The operator confirmed leaving: the program is to end with status 0.
    void exitRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void drawClicked();
    void showPrize(int position);
    void endEvent();
    void leave();

    std::unique_ptr<platform::Dialogs> m_ownDialogs;
    std::unique_ptr<platform::FileSystem> m_ownFiles;
    std::unique_ptr<platform::Random> m_ownRandom;
    platform::Dialogs* m_dialogs = nullptr;
    records::WinnerList m_winnerList;
    RollingLabel* m_number;
    QLabel* m_prize;
    QPushButton* m_drawButton;
    QTimer* m_timer;
    std::unique_ptr<WinnerListCommands> m_commands;
    std::unique_ptr<draw::Draw> m_draw;
    bool m_leaving = false;
    bool m_shown = false;
};

}  // namespace ui
