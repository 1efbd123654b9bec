#pragma once

#include "random.h"

#include <cstdint>
#include <functional>
#include <random>

namespace platform {

// A generator that every re-seed draws afresh from an entropy source mixed with a clock. The entropy alone
// makes the picks unpredictable from the instant of a stop; the clock only adds to it.
class ReseededRandom final : public Random {
public:
    using Source = std::function<std::uint64_t()>;

    // The operating system's entropy source and the high-resolution clock.
    ReseededRandom();
    // Tests give a fixed-seed entropy source or a clock that stands still.
    ReseededRandom(Source entropy, Source clock);

    void reseed() override;
    int between(int low, int high) override;

private:
    Source m_entropy;
    Source m_clock;
    std::mt19937 m_engine;
};

}  // namespace platform
