#include "sound.h"

#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>
#include <QtEndian>

// Windows: PlaySound plays a WAV held in memory on a thread of the system's, looped or once; the memory stays
// ours until the sound is stopped or replaced.
namespace platform {

struct SoundPlayer::Output {
    QByteArray wav;
};

namespace {

QByteArray wavOf(const Sound& sound, double volume) {
    const quint32 dataBytes = quint32(sound.samples.size() * sizeof(qint16));
    QByteArray wav(44 + qsizetype(dataBytes), Qt::Uninitialized);
    char* at = wav.data();
    const auto u32 = [](char* to, quint32 value) { qToLittleEndian(value, to); };
    const auto u16 = [](char* to, quint16 value) { qToLittleEndian(value, to); };
    memcpy(at, "RIFF", 4);
    u32(at + 4, 36 + dataBytes);
    memcpy(at + 8, "WAVEfmt ", 8);
    u32(at + 16, 16);
    u16(at + 20, 1);  // PCM
    u16(at + 22, Sound::kChannels);
    u32(at + 24, Sound::kRate);
    u32(at + 28, Sound::kRate * Sound::kChannels * 2);
    u16(at + 32, Sound::kChannels * 2);
    u16(at + 34, 16);
    memcpy(at + 36, "data", 4);
    u32(at + 40, dataBytes);
    std::vector<qint16> scaled(sound.samples.size());
    applyVolume(sound.samples.data(), scaled.data(), scaled.size(), volume);
    for (std::size_t i = 0; i < scaled.size(); ++i) qToLittleEndian(scaled[i], at + 44 + 2 * i);
    return wav;
}

}  // namespace

SoundPlayer::SoundPlayer() : m_output(std::make_unique<Output>()) {}

SoundPlayer::~SoundPlayer() {
    stop();
}

void SoundPlayer::play(std::shared_ptr<const Sound> sound, double volume, bool loop) {
    stop();
    if (!sound || sound->isEmpty()) return;
    m_output->wav = wavOf(*sound, volume);
    PlaySoundW(reinterpret_cast<LPCWSTR>(m_output->wav.constData()), nullptr,
               SND_MEMORY | SND_ASYNC | SND_NODEFAULT | (loop ? SND_LOOP : 0));
}

void SoundPlayer::stop() {
    PlaySoundW(nullptr, nullptr, 0);  // returns once the sound has stopped: its memory is free to go
    m_output->wav.clear();
}

}  // namespace platform
