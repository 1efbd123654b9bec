#include "drawstate.h"

#include "drawtables.h"

namespace draw {

DrawState DrawState::loaded() {
    DrawState state;
    for (std::size_t prize = 0; prize < kPrizeNames.size(); ++prize) {
        for (int i = 0; i < kPrizeCounts[prize]; ++i)
            state.prizeSchedule.append(QString::fromUtf16(kPrizeNames[prize]));
    }
    state.drawPosition = 1;
    state.numberPool = QList<int>(kNumberTable.begin(), kNumberTable.end());
    return state;
}

}  // namespace draw
