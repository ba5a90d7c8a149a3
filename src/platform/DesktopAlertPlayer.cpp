#include "DesktopAlertPlayer.h"

#include <QAudioDevice>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcAlertPlayer, "convolo.sound", QtWarningMsg)

DesktopAlertPlayer::DesktopAlertPlayer(QObject *parent)
    : AlertPlayer(parent) {}

DesktopAlertPlayer::~DesktopAlertPlayer() {
    // No connection to the effects' signals is ours, so their destruction notices reach no one.
    qDeleteAll(m_effects);
}

bool DesktopAlertPlayer::soundServerReachable() {
    if (!qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        return true;
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return false;
    const QFileInfo socket(runtime + QStringLiteral("/pulse/native"));
    return socket.exists() && !socket.isDir();
}

bool DesktopAlertPlayer::hasSoundServer() const {
    if (!m_hasSoundServer) {
        // Asking Qt for devices without a server already warns; ask only when one is there.
        m_hasSoundServer = soundServerReachable() && !QMediaDevices::audioOutputs().isEmpty();
        qCDebug(lcAlertPlayer) << "sound server:" << *m_hasSoundServer;
    }
    return *m_hasSoundServer;
}

QSoundEffect *DesktopAlertPlayer::effect(Sound sound) {
    if (QSoundEffect *e = m_effects.value(sound))
        return e;
    auto *e = new QSoundEffect;
    e->setSource(soundUrl(sound));
    e->setVolume(0.8f);
    m_effects.insert(sound, e);
    return e;
}

void DesktopAlertPlayer::play(Sound sound) {
    if (!hasSoundServer())
        return;
    // One sound at a time: a new alert cuts the one before.
    for (QSoundEffect *e : std::as_const(m_effects)) {
        if (e->isPlaying())
            e->stop();
    }
    effect(sound)->play();
}

bool DesktopAlertPlayer::isPlaying() const {
    for (QSoundEffect *e : m_effects) {
        if (e->isPlaying())
            return true;
    }
    return false;
}
