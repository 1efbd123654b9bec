#pragma once

// The stage's sound, through the system's own audio: PulseAudio (or PipeWire's server of it) on Linux, the
// multimedia functions of winmm on Windows. Qt Multimedia would need Qt's shader tools and more built for
// Windows beside qtbase; these two small APIs do all the stage asks: one sound at a time, looped or once.

#include <QByteArray>
#include <QString>
#include <memory>
#include <variant>
#include <vector>

namespace platform {

// Samples at 44.1 kHz, two channels, 16 bits, interleaved: what every sound is made into before it plays.
struct Sound {
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;
    std::vector<qint16> samples;

    bool isEmpty() const { return samples.empty(); }
    qint64 milliseconds() const { return qint64(samples.size()) / kChannels * 1000 / kRate; }
};

// The longest sound the stage takes, and the largest WAV file.
inline constexpr qint64 kMaxSoundMilliseconds = 60'000;
inline constexpr qint64 kMaxSoundBytes = 32 * 1024 * 1024;

// A WAV file's samples (integers of 8, 16, 24 or 32 bits, or 32-bit floats; mono or stereo; any rate) made
// into a Sound; or what is wrong with it, as the operator reads it.
std::variant<Sound, QString> readWav(const QByteArray& bytes);

// Plays one sound at a time: a new one replaces the one playing, at once. Where the system has no audio, it
// plays nothing and says nothing: the draw goes on in silence.
class SoundPlayer {
public:
    SoundPlayer();
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Plays sound at volume (0 to 1), over and over where loop is set, until stopped or replaced.
    void play(std::shared_ptr<const Sound> sound, double volume, bool loop);
    void stop();

private:
    struct Output;
    std::unique_ptr<Output> m_output;
};

// samples at volume, clipped: what the player sends.
void applyVolume(const qint16* from, qint16* to, std::size_t count, double volume);

}  // namespace platform
