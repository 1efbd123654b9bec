#include "stagesounds.h"

#include <cmath>
#include <numbers>

namespace ui {
namespace {

using platform::Sound;

std::shared_ptr<const Sound> soundOf(const QByteArray& wav, Sound (*builtIn)()) {
    if (!wav.isEmpty()) {
        auto read = platform::readWav(wav);
        if (auto* sound = std::get_if<Sound>(&read)) return std::make_shared<const Sound>(std::move(*sound));
    }
    return std::make_shared<const Sound>(builtIn());
}

// A sound of length seconds from a function of the time in seconds, giving a value from -1 to 1 for each
// side.
template <typename Wave>
Sound synthesised(double length, Wave wave) {
    Sound sound;
    const int frames = int(length * Sound::kRate);
    sound.samples.reserve(std::size_t(frames) * Sound::kChannels);
    for (int i = 0; i < frames; ++i) {
        const auto [left, right] = wave(double(i) / Sound::kRate);
        sound.samples.push_back(qint16(std::lround(std::clamp(left, -1.0, 1.0) * 32767)));
        sound.samples.push_back(qint16(std::lround(std::clamp(right, -1.0, 1.0) * 32767)));
    }
    return sound;
}

// Noise that is the same at every start: the same drum roll every evening.
double noiseAt(double t) {
    std::uint32_t x = std::uint32_t(t * Sound::kRate) * 2654435761u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return (x & 0xFFFF) / 32768.0 - 1;
}

constexpr double kTau = 2 * std::numbers::pi;

}  // namespace

Sound StageSounds::builtInRoll() {
    // A snare roll of sixteen strokes a second, alternately a little left and right, over a low drum at each
    // beat: a loop of exactly one second, so that it joins itself without a seam.
    return synthesised(1.0, [](double t) {
        const double stroke = std::fmod(t, 1.0 / 16);
        const int index = int(t * 16);
        const double snare = noiseAt(t) * std::exp(-stroke / 0.018) * (index % 4 == 0 ? 0.55 : 0.38);
        const double beat = std::fmod(t, 0.25);
        const double drum = std::sin(kTau * 90 * beat) * std::exp(-beat / 0.06) * 0.45;
        const double pan = index % 2 ? 0.8 : 1.0;
        return std::pair{snare * pan + drum, snare * (1.8 - pan) + drum};
    });
}

Sound StageSounds::builtInReveal() {
    // A bright chime: C, E, G and the C above, struck one after another and left to ring, with a shimmer.
    constexpr double kNotes[] = {523.25, 659.25, 783.99, 1046.50};
    return synthesised(1.6, [&](double t) {
        double left = 0, right = 0;
        for (int i = 0; i < 4; ++i) {
            const double since = t - i * 0.07;
            if (since < 0) continue;
            const double ring = std::exp(-since / 0.45) * std::min(1.0, since / 0.004);
            const double tone =
                std::sin(kTau * kNotes[i] * since) + 0.3 * std::sin(kTau * 2 * kNotes[i] * since);
            left += tone * ring * (0.26 - i * 0.03);
            right += tone * ring * (0.17 + i * 0.03);
        }
        const double shimmer = noiseAt(t) * std::exp(-t / 0.25) * 0.05;
        return std::pair{left + shimmer, right + shimmer};
    });
}

StageSounds::StageSounds(const QByteArray& roll, const QByteArray& reveal, int volume)
    : m_roll(soundOf(roll, &builtInRoll)),
      m_reveal(soundOf(reveal, &builtInReveal)),
      m_volume(std::clamp(volume, 0, 100) / 100.0) {}

void StageSounds::play(const std::shared_ptr<const Sound>& sound, bool loop) {
    if (m_muted || m_volume <= 0) return;
    m_player.play(sound, m_volume, loop);
}

void StageSounds::roll() {
    play(m_roll, true);
}

void StageSounds::reveal() {
    play(m_reveal, false);
}

void StageSounds::stop() {
    m_player.stop();
}

void StageSounds::setMuted(bool muted) {
    m_muted = muted;
    if (muted) m_player.stop();
}

}  // namespace ui
