#pragma once

#include "AlertPlayer.h"

#include <QElapsedTimer>
#include <QList>

// Stands in for the speaker: records every sound asked for, in order. A sound counts as heard
// for `playingMs` after it was asked for (0: over at once).
class RecordingAlertPlayer : public AlertPlayer {
    Q_OBJECT
public:
    using AlertPlayer::AlertPlayer;

    void play(Sound sound) override {
        played.append(sound);
        m_clock.start();
    }
    bool isPlaying() const override {
        return !played.isEmpty() && m_clock.isValid() && m_clock.elapsed() < playingMs;
    }

    QList<Sound> played;
    int playingMs = 0;

private:
    QElapsedTimer m_clock;
};
