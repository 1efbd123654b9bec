#include "reseededrandom.h"

#include <chrono>
#include <memory>

namespace platform {

ReseededRandom::ReseededRandom()
    : ReseededRandom(
          [device = std::make_shared<std::random_device>()] {
              return (std::uint64_t{(*device)()} << 32) | (*device)();
          },
          [] { return static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()); })
{
}

ReseededRandom::ReseededRandom(Source entropy, Source clock)
    : m_entropy(std::move(entropy)), m_clock(std::move(clock))
{
    reseed();
}

void ReseededRandom::reseed()
{
    const std::uint64_t fresh = m_entropy();
    const std::uint64_t now = m_clock();
    std::seed_seq seed{static_cast<std::uint32_t>(fresh), static_cast<std::uint32_t>(fresh >> 32),
                       static_cast<std::uint32_t>(now), static_cast<std::uint32_t>(now >> 32)};
    m_engine.seed(seed);
}

int ReseededRandom::between(int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(m_engine);
}

}  // namespace platform
