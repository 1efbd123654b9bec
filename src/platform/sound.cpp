/*
 * Decodes a WAV file held in memory into interleaved 16-bit samples at the player's rate, and
 * scales such samples by a volume. Decoding walks the chunks, then checks encoding, channels, rate
 * and length, and only then reads samples, because the divisions and the buffer size rest on those
 * checks. A file that fails one yields a message in Chinese instead of a sound. Nothing is kept
 * between calls.
 */
#include "sound.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace platform {
namespace {

QString refused(const QString& why) {
    return QStringLiteral("声音文件应是 WAV（PCM）：%1").arg(why);
}

}  // namespace

std::variant<Sound, QString> readWav(const QByteArray& bytes) {
    const auto u16 = [&bytes](qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    const auto u32 = [&bytes](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return refused(QStringLiteral("这个文件不是 WAV 文件，MP3 等格式请先另存为 WAV"));
    int format = 0, channels = 0, rate = 0, bits = 0;
    QByteArrayView data;
    // The chunks in turn: "fmt " says what the samples are, "data" holds them; others are skipped.
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArrayView id(bytes.constData() + at, 4);
        const qint64 size = u32(at + 4);
        const qsizetype body = at + 8;
        const qint64 available = std::min<qint64>(size, bytes.size() - body);
        if (id == "fmt " && available >= 16) {
            format = u16(body);
            channels = u16(body + 2);
            // A rate too large for an int turns negative here and is refused by the range check
            // below.
            rate = int(u32(body + 4));
            bits = u16(body + 14);
            // WAVE_FORMAT_EXTENSIBLE names the real format in its sub-format's first two bytes.
            if (format == 0xFFFE && available >= 26) format = u16(body + 24);
        } else if (id == "data") {
            data = QByteArrayView(bytes.constData() + body, available);  // a recorder cut short says more
            // A "fmt " chunk placed after the data is therefore not seen, and the file is refused
            // as incomplete.
            break;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 6.
        at = body + size + (size & 1);
    }
    if (format == 0 || data.isNull()) return refused(QStringLiteral("文件不完整，没有声音数据"));
    const bool integer = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool floating = format == 3 && bits == 32;
    if (!integer && !floating)
        return refused(
            QStringLiteral("这种编码（格式 %1，%2 位）不支持，请另存为 16 位 PCM").arg(format).arg(bits));
    if (channels < 1 || channels > 8 || rate < 8000 || rate > 192000)
        return refused(QStringLiteral("声道数或采样率不对（%1 声道，%2 Hz）").arg(channels).arg(rate));
    // 24-bit stereo gives 6 bytes; a partial frame at the end is dropped by the division below.
    const int frameBytes = channels * bits / 8;
    const qint64 frames = data.size() / frameBytes;
    if (frames == 0) return refused(QStringLiteral("文件里没有声音"));
    if (frames * 1000 / rate > kMaxSoundMilliseconds)
        return refused(QStringLiteral("声音太长，最多 %1 秒").arg(kMaxSoundMilliseconds / 1000));

    // A sample as a value from -1 to 1.
    const auto sample = [&](qint64 frame, int channel) -> double {
        const char* at = data.data() + frame * frameBytes + channel * bits / 8;
        if (floating) return std::clamp(double(qFromLittleEndian<float>(at)), -1.0, 1.0);
        switch (bits) {
            case 8:
                // 8-bit samples are unsigned with silence at 128: 0 becomes -1.
                return (quint8(*at) - 128) / 128.0;
            case 16:
                return qFromLittleEndian<qint16>(at) / 32768.0;
            case 24:
                // The three bytes fill the top of a 32-bit word, so that shifting back by 8
                // carries the sign: FF FF FF becomes -1, not 16777215.
                return (qint32(quint32(quint8(at[0])) << 8 | quint32(quint8(at[1])) << 16 |
                               quint32(quint8(at[2])) << 24) >>
                        8) /
                       8388608.0;
            default:
                return qFromLittleEndian<qint32>(at) / 2147483648.0;
        }
    };
    // Made into the player's rate, linearly between samples; a mono sound on both sides, more channels than
    // two as their first two.
    Sound sound;
    const qint64 out = frames * Sound::kRate / rate;
    sound.samples.reserve(std::size_t(out) * Sound::kChannels);
    for (qint64 i = 0; i < out; ++i) {
        // At half the player's rate, i = 3 gives position 1.5: equal parts of frames 1 and 2.
        const double position = double(i) * rate / Sound::kRate;
        const qint64 frame = qint64(position);
        // The last frame has no successor and is blended with itself.
        const qint64 next = std::min(frame + 1, frames - 1);
        const double part = position - double(frame);
        for (int side = 0; side < Sound::kChannels; ++side) {
            const int channel = std::min(side, channels - 1);
            const double value = sample(frame, channel) * (1 - part) + sample(next, channel) * part;
            sound.samples.push_back(qint16(std::lround(std::clamp(value, -1.0, 1.0) * 32767)));
        }
    }
    return sound;
}

void applyVolume(const qint16* from, qint16* to, std::size_t count, double volume) {
    // The volume as a fraction of 65536: 0.5 gives 32768, and a sample of 1000 becomes 500. At
    // full volume the product still fits an int, even for -32768.
    const int scale = int(std::lround(std::clamp(volume, 0.0, 1.0) * 65536));
    for (std::size_t i = 0; i < count; ++i) to[i] = qint16((int(from[i]) * scale) >> 16);
}

}  // namespace platform
