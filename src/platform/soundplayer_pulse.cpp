/*
 * Plays sounds from a worker thread that lives as long as the player. play and stop only leave a
 * request in fields guarded by the mutex, raise the generation and wake the thread, which copies
 * the request out and writes the samples without holding the lock. Comparing generations between
 * two pieces tells the thread that what it plays is out of date. The server connection is opened
 * for the first sound and kept for later ones until a write fails.
 */
#include "sound.h"

#include <pulse/error.h>
#include <pulse/simple.h>
#include <condition_variable>
#include <mutex>
#include <thread>

// Linux: a thread of its own writes the sound to the sound server, a piece at a time, and drops what it has
// queued when the sound is stopped or replaced.
namespace platform {

struct SoundPlayer::Output {
    std::mutex mutex;
    std::condition_variable changed;
    // Null after a stop.
    std::shared_ptr<const Sound> sound;
    double volume = 1;
    bool loop = false;
    quint64 generation = 0;  // one more at every play or stop
    bool quitting = false;
    // Declared last: members are initialised in this order, and run() uses the ones above as soon
    // as the thread starts.
    std::thread thread;

    Output() : thread([this] { run(); }) {}

    ~Output() {
        {
            const std::lock_guard lock(mutex);
            quitting = true;
            // The wait in run() looks at the generation alone, so quitting by itself would not
            // wake it.
            ++generation;
        }
        changed.notify_one();
        thread.join();
    }

    void set(std::shared_ptr<const Sound> next, double nextVolume, bool nextLoop) {
        {
            const std::lock_guard lock(mutex);
            sound = std::move(next);
            volume = nextVolume;
            loop = nextLoop;
            ++generation;
        }
        changed.notify_one();
    }

    bool current(quint64 seen) {
        const std::lock_guard lock(mutex);
        return generation == seen;
    }

    void run() {
        pa_simple* server = nullptr;
        quint64 seen = 0;
        std::vector<qint16> piece;
        while (true) {
            std::shared_ptr<const Sound> playing;
            double at = 1;
            bool again = false;
            {
                std::unique_lock lock(mutex);
                // A request made during a write is found here without waiting; of several made
                // meanwhile, only the last is seen.
                changed.wait(lock, [&] { return generation != seen; });
                if (quitting) break;
                seen = generation;
                // This share keeps the samples alive while they play, even once set() has replaced
                // the field.
                playing = sound;
                at = volume;
                again = loop;
            }
            if (!playing || playing->isEmpty()) {
                if (server) pa_simple_flush(server, nullptr);
                continue;
            }
            if (!server) server = connect();
            if (!server) continue;  // no sound server: silence, and another try at the next sound
            // Pieces of 20 ms, and no more than 80 ms queued: a stop or a new sound is heard at once.
            constexpr std::size_t kPiece = Sound::kRate / 50 * Sound::kChannels;
            std::size_t from = 0;
            const std::vector<qint16>& samples = playing->samples;
            while (current(seen)) {
                // A full piece is 44100 / 50 * 2 = 1764 samples; the last one is what remains.
                const std::size_t count = std::min(kPiece, samples.size() - from);
                piece.resize(count);
                applyVolume(samples.data() + from, piece.data(), count, at);
                // Blocks while the server's queue is full, which paces the loop. After a failure
                // this sound is given up, even a looped one, and the next sound connects afresh.
                if (pa_simple_write(server, piece.data(), count * sizeof(qint16), nullptr) < 0) {
                    pa_simple_free(server);
                    server = nullptr;
                    break;
                }
                from += count;
                if (from < samples.size()) continue;
                if (!again) break;
                from = 0;
            }
            // A sound that ended by itself is not flushed, or its queued tail would be cut off.
            if (server && !current(seen)) pa_simple_flush(server, nullptr);
        }
        if (server) pa_simple_free(server);
    }

    static pa_simple* connect() {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, Sound::kRate, Sound::kChannels};
        pa_buffer_attr buffer{};
        buffer.maxlength = std::uint32_t(-1);
        // 44100 / 1000 is 44 in integers, so 44 * 80 * 2 * 2 = 14080 bytes, just under 80 ms.
        buffer.tlength = std::uint32_t(Sound::kRate / 1000 * 80 * Sound::kChannels * sizeof(qint16));
        buffer.prebuf = std::uint32_t(-1);
        buffer.minreq = std::uint32_t(-1);
        buffer.fragsize = std::uint32_t(-1);
        int error = 0;
        return pa_simple_new(nullptr, "prize-draw", PA_STREAM_PLAYBACK, nullptr, "stage", &spec, nullptr,
                             &buffer, &error);
    }
};

SoundPlayer::SoundPlayer() : m_output(std::make_unique<Output>()) {}

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::play(std::shared_ptr<const Sound> sound, double volume, bool loop) {
    m_output->set(std::move(sound), volume, loop);
}

void SoundPlayer::stop() {
    m_output->set(nullptr, 0, false);
}

}  // namespace platform
