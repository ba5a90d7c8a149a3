/*
 * Maps each alert sound to the URL of its file; a value outside the enum falls past the switch to
 * an empty URL.
 */
#include "AlertPlayer.h"

#include "Constants.h"

QUrl AlertPlayer::soundUrl(Sound sound) {
    switch (sound) {
    case Sound::Beep:
        return QUrl(Constants::SOUND_BEEP_PATH);
    case Sound::Critical:
        return QUrl(Constants::SOUND_CRITICAL_PATH);
    case Sound::Ringing:
        return QUrl(Constants::SOUND_RINGING_PATH);
    case Sound::Exit:
        return QUrl(Constants::SOUND_EXIT_PATH);
    }
    return {};
}
