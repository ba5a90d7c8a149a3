#pragma once

#include "AlertPlayer.h"

#include <QHash>
#include <optional>

class QSoundEffect;

// Alert sounds through Qt Multimedia. Qt's audio on Linux talks to the session's sound server
// (PulseAudio or PipeWire's PulseAudio side); when there is none, the player never touches Qt
// Multimedia at all, so a machine without sound stays silent and quiet.
class DesktopAlertPlayer : public AlertPlayer {
    Q_OBJECT
public:
    explicit DesktopAlertPlayer(QObject *parent = nullptr);
    ~DesktopAlertPlayer() override;

    void play(Sound sound) override;
    bool isPlaying() const override;

    // Whether the session offers a sound server to play through (looked at once).
    bool hasSoundServer() const;
    // Where the sound server would be found: PULSE_SERVER, else the session's runtime socket.
    static bool soundServerReachable();

private:
    QSoundEffect *effect(Sound sound);

    mutable std::optional<bool> m_hasSoundServer;
    QHash<Sound, QSoundEffect *> m_effects;
};
