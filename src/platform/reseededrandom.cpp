#include "reseededrandom.h"

#include <QRandomGenerator>
#include <chrono>

namespace platform {

ReseededRandom::ReseededRandom()
    : ReseededRandom(
          // The operating system's cryptographic generator, which never throws, where std::random_device may.
          [] { return QRandomGenerator::system()->generate64(); },
          [] {
              return static_cast<std::uint64_t>(
                  std::chrono::high_resolution_clock::now().time_since_epoch().count());
          }) {}

ReseededRandom::ReseededRandom(Source entropy, Source clock)
    : m_entropy(std::move(entropy)), m_clock(std::move(clock)) {
    reseed();
}

ReseededRandom::SplitMix64::result_type ReseededRandom::SplitMix64::operator()() {
    result_type z = (m_state += 0x9e3779b97f4a7c15);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
}

void ReseededRandom::reseed() {
    // The clock goes through the mixer first, so that its few changing low bits spread over the word.
    SplitMix64 clock;
    clock.seed(m_clock());
    m_engine.seed(m_entropy() ^ clock());
}

int ReseededRandom::between(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(m_engine);
}

QByteArray ReseededRandom::secret(int bytes) {
    QByteArray secret(bytes, Qt::Uninitialized);
    for (char& byte : secret) byte = char(QRandomGenerator::system()->bounded(256));
    return secret;
}

}  // namespace platform
