#pragma once

#include "random.h"

#include <cstdint>
#include <functional>
#include <random>

namespace platform {

// A generator that every re-seed draws afresh from an entropy source mixed with a clock. The entropy alone
// makes the picks unpredictable from the instant of a stop; the clock only adds to it.
//
// A re-seed comes at every tick, so the engine is one whose whole state is a single 64-bit word
// (SplitMix64): seeding it costs nothing, where seeding a Mersenne Twister costs some 15 microseconds.
class ReseededRandom final : public Random {
public:
    using Source = std::function<std::uint64_t()>;

    // The operating system's entropy source and the high-resolution clock.
    ReseededRandom();
    // Tests give a fixed-seed entropy source or a clock that stands still.
    ReseededRandom(Source entropy, Source clock);

    void reseed() override;
    int between(int low, int high) override;
    QByteArray secret(int bytes) override;

    class SplitMix64 {
    public:
        using result_type = std::uint64_t;
        static constexpr result_type min() { return 0; }
        static constexpr result_type max() { return ~result_type{0}; }
        void seed(result_type state) { m_state = state; }
        result_type operator()();

    private:
        result_type m_state = 0;
    };

private:
    Source m_entropy;
    Source m_clock;
    SplitMix64 m_engine;
};

}  // namespace platform
