/*
 * Draws on one seeded engine for both m_random's seeding and secret(), so each secret made shifts
 * what a later re-seed receives.
 */
#include "fixedseedrandom.h"

// The first lambda copies m_source, so m_source must stay declared before m_random.
FixedSeedRandom::FixedSeedRandom(std::uint64_t seed, bool frozenClock)
    : m_source(std::make_shared<std::mt19937_64>(seed)),
      m_random([source = m_source] { return (*source)(); },
               [frozenClock, tick = std::uint64_t{0}]() mutable { return frozenClock ? 42 : ++tick; }) {}

void FixedSeedRandom::reseed() {
    ++reseeds;
    m_random.reseed();
}

int FixedSeedRandom::between(int low, int high) {
    return m_random.between(low, high);
}

QByteArray FixedSeedRandom::secret(int bytes) {
    QByteArray secret;
    while (secret.size() < bytes) secret += char((*m_source)() & 0xFF);
    secrets << secret;
    return secret;
}
