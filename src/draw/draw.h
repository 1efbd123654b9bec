#pragma once

#include "drawstate.h"

#include <QString>
#include <functional>

class QStringListModel;

namespace platform {
class Dialogs;
class Random;
}  // namespace platform

namespace draw {

class DrawView;

// The prize draw: the rolling display (tick) and the draw step (click of the draw button).
//
// A click starts a roll; each tick picks a number from the pool and shows it; the next click stops the roll
// and records that number under the current prize in the winner list. The stop at the closing entry of the
// schedule ends the event and saves the list.
class Draw {
public:
    enum class Phase { Idle, Rolling, Stopped, Ended };

    static inline const QString kIdleCaption = QStringLiteral("wad");
    static inline const QString kRollingCaption = QStringLiteral("正在滚动");
    static inline const QString kStoppedCaption = QStringLiteral("再次滚动");
    static inline const QString kEndNumber = QStringLiteral("0000");
    static inline const QString kEndNotice = QStringLiteral("抽奖活动结束!感谢您的参与,谢谢!!!");
    static inline const QString kEndNoticeTitle = QStringLiteral("已抽完");
    static constexpr int kRollPeriod = 1;  // milliseconds: the shortest the timer takes

    Draw(DrawView& view, QStringListModel& winnerList, platform::Dialogs& dialogs, platform::Random& random,
         std::function<void()> saveWinnerList);

    // The creation handler: loads the schedule and the number table.
    void load();

    // One tick of the rolling display.
    void tick();

    // One click of the draw button.
    void click();

    const DrawState& state() const { return m_state; }
    Phase phase() const { return m_phase; }

private:
    void pick();
    void stop();
    void record();
    void endEvent();

    DrawView& m_view;
    QStringListModel& m_winnerList;
    platform::Dialogs& m_dialogs;
    platform::Random& m_random;
    std::function<void()> m_saveWinnerList;
    DrawState m_state;
    Phase m_phase = Phase::Idle;
    bool m_pickedThisRoll = false;
};

// The heading line of a stop: "[", the position, "]", the prize.
QString headingLine(int drawPosition, const QString& prize);

// Removes the element at 1-based index from the list; an index outside it changes nothing.
void removeAt(QList<int>& list, int index);

}  // namespace draw
