#pragma once

#include <QObject>
#include <QUrl>

// Plays the console's alert sounds. The desktop one plays through the session's sound server;
// without one it stays silent.
class AlertPlayer : public QObject {
    Q_OBJECT
public:
    enum class Sound { Beep, Critical, Ringing, Exit };
    Q_ENUM(Sound)

    using QObject::QObject;

    virtual void play(Sound sound) = 0;
    // Whether a sound is being heard now.
    virtual bool isPlaying() const = 0;

    // The file of each sound (the constants of Constants).
    static QUrl soundUrl(Sound sound);
};
