#pragma once

#include <QString>
#include <array>

namespace draw {

// The fixed data of the event.

inline constexpr std::array<int, 100> kNumberTable{
    6481, 8999, 5543, 9155, 6352, 8744, 4517, 5323, 2547, 2080,  //
    8451, 2003, 3603, 3849, 1122, 1879, 6945, 6043, 4163, 5889,  //
    1891, 5570, 5979, 4221, 6442, 5941, 7381, 9407, 9331, 5291,  //
    1915, 1429, 8472, 4049, 5980, 7409, 2798, 7946, 5492, 4413,  //
    1290, 4712, 4077, 4824, 5967, 3379, 7742, 5490, 4905, 6069,  //
    9339, 5704, 7642, 9187, 1794, 5644, 5766, 6570, 1971, 9400,  //
    6692, 6370, 6261, 7766, 7368, 5992, 3484, 8147, 5819, 9672,  //
    7449, 5977, 9586, 6078, 1109, 7688, 6854, 9519, 3649, 9893,  //
    9792, 9726, 2581, 7821, 1798, 3700, 6720, 7988, 4033, 1254,  //
    3471, 2114, 8780, 1081, 9307, 6146, 3174, 3637, 6414, 9258,
};

// The five prizes, in the order of their tiers, and the closing entry of the schedule.
inline constexpr std::array<const char16_t*, 6> kPrizeNames{u"纪念奖", u"四等奖", u"三等奖",
                                                            u"二等奖", u"一等奖", u"完"};

inline constexpr int kScheduleLength = 60;

// How many positions in a row each entry of kPrizeNames takes in the schedule.
inline constexpr std::array<int, 6> kPrizeCounts{20, 20, 12, 6, 1, 1};

// The background colour of the prize label for each of the five prizes, as 0xRRGGBB.
inline constexpr std::array<unsigned, 5> kTierColours{0x00E080, 0x800080, 0x5830E0, 0xFF00FF, 0xFF0000};

}  // namespace draw
