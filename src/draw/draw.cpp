#include "draw.h"

#include "drawtables.h"
#include "drawview.h"
#include "platform/dialogs.h"
#include "platform/random.h"

#include <QStringListModel>

namespace draw {
namespace {

std::optional<QColor> tierColour(const QString& prize) {
    for (std::size_t tier = 0; tier < kTierColours.size(); ++tier) {
        if (prize == QString::fromUtf16(kPrizeNames[tier])) return QColor::fromRgb(kTierColours[tier]);
    }
    return std::nullopt;
}

void append(QStringListModel& list, const QString& line) {
    const int row = list.rowCount();
    list.insertRows(row, 1);
    list.setData(list.index(row), line);
}

}  // namespace

QString headingLine(int drawPosition, const QString& prize) {
    return QLatin1Char('[') + QString::number(drawPosition) + QLatin1Char(']') + prize;
}

void removeAt(QList<int>& list, int index) {
    if (index >= 1 && index <= list.size()) list.removeAt(index - 1);
}

Draw::Draw(DrawView& view, QStringListModel& winnerList, platform::Dialogs& dialogs, platform::Random& random,
           std::function<void()> saveWinnerList)
    : m_view(view),
      m_winnerList(winnerList),
      m_dialogs(dialogs),
      m_random(random),
      m_saveWinnerList(std::move(saveWinnerList)) {}

void Draw::load() {
    m_state = DrawState::loaded();
    m_phase = Phase::Idle;
}

void Draw::tick() {
    if (m_state.numberPool.isEmpty()) return;
    pick();
}

void Draw::pick() {
    m_random.reseed();
    m_state.poolIndex = m_random.between(1, static_cast<int>(m_state.numberPool.size()));
    m_state.rolledNumber = m_state.numberPool.at(m_state.poolIndex - 1);
    m_view.showNumber(QString::number(m_state.rolledNumber));
    m_pickedThisRoll = true;
}

void Draw::click() {
    if (m_phase == Phase::Ended || m_state.drawPosition < 1 ||
        m_state.drawPosition > m_state.prizeSchedule.size())
        return;

    const QString& prize = m_state.prizeSchedule.at(m_state.drawPosition - 1);
    m_view.showPrize(prize, tierColour(prize));

    if (m_phase == Phase::Rolling) {
        stop();
        record();
    } else {
        m_view.setTimerPeriod(kRollPeriod);
        m_phase = Phase::Rolling;
        m_pickedThisRoll = false;
        m_view.setDrawButton(kRollingCaption, true);
    }
}

void Draw::stop() {
    m_view.setTimerPeriod(0);
    // A stop quicker than the first tick of its roll would otherwise settle on the previous roll's pick,
    // recording that winner twice and taking somebody else out of the pool.
    if (!m_pickedThisRoll && !m_state.numberPool.isEmpty()) pick();
    removeAt(m_state.numberPool, m_state.poolIndex);
    m_phase = Phase::Stopped;
    m_view.setDrawButton(kStoppedCaption, true);
}

void Draw::record() {
    const int position = m_state.drawPosition;
    m_state.drawHeading = headingLine(position, m_state.prizeSchedule.at(position - 1));
    append(m_winnerList, m_state.drawHeading);
    if (position >= kScheduleLength)
        endEvent();
    else
        append(m_winnerList, QString::number(m_state.rolledNumber));
    m_state.drawPosition = position + 1;
}

void Draw::endEvent() {
    m_phase = Phase::Ended;  // from here on no click starts a roll, not even one slipped in behind the notice
    m_view.showNumber(kEndNumber);
    m_dialogs.messageBox(kEndNotice, platform::MessageCode::Ok, kEndNoticeTitle);
    m_view.setDrawButton(kStoppedCaption, false);
    m_saveWinnerList();
}

}  // namespace draw
