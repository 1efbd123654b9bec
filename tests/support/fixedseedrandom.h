#pragma once

#include "platform/reseededrandom.h"

#include <QList>

#include <memory>
#include <random>

// The program's generator, re-seeded from a fixed-seed engine instead of the operating system, so that a
// test run is the same every time; the clock can be made to stand still.
class FixedSeedRandom final : public platform::Random {
public:
    explicit FixedSeedRandom(std::uint64_t seed, bool frozenClock = false);

    void reseed() override;
    int between(int low, int high) override;
    // From the fixed-seed engine too; each one given is kept, for a test to find where it went.
    QByteArray secret(int bytes) override;

    int reseeds = 0;
    QList<QByteArray> secrets;

private:
    std::shared_ptr<std::mt19937_64> m_source;
    platform::ReseededRandom m_random;
};
