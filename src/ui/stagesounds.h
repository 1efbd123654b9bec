#pragma once

#include "platform/sound.h"

#include <QByteArray>
#include <memory>

namespace ui {

// The stage's two sounds: a drum roll while the number rolls, a chime as the winners are revealed. The
// program's own are made here, note by note, for the project; an event may give its own WAV files instead.
class StageSounds {
public:
    // The event's WAV files' bytes (empty: the program's own) and its volume, 0 to 100.
    StageSounds(const QByteArray& roll, const QByteArray& reveal, int volume);

    void roll();
    void reveal();
    void stop();
    // M: silence, or the sound again (from the next roll or reveal).
    void setMuted(bool muted);
    bool isMuted() const { return m_muted; }

    static platform::Sound builtInRoll();
    static platform::Sound builtInReveal();

private:
    void play(const std::shared_ptr<const platform::Sound>& sound, bool loop);

    std::shared_ptr<const platform::Sound> m_roll, m_reveal;
    double m_volume;
    bool m_muted = false;
    platform::SoundPlayer m_player;
};

}  // namespace ui
