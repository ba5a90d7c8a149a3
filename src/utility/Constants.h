#pragma once

#include <QString>
#include <QVector>

// One entry of the interface language list.
struct LanguageObj {
    QString language;
    QString language_code;
    QString country_code;

    // The interface locale formed from the entry, e.g. "es_ES".
    QString locale() const { return language_code + QLatin1Char('_') + country_code; }
    bool operator==(const LanguageObj &) const = default;
};

class Constants {
public:
    // Settings defaults.
    static constexpr quint32 VISITOR_TRACKING_TIMER_DEFAULT_INTERVAL = 15000;
    static constexpr quint32 USER_TIMER_DEFAULT_INTERVAL = 15000;
    static constexpr quint32 CHAT_TIMER_DEFAULT_INTERVAL = 10000;
    static constexpr bool SOUND_ALERT_ON_NEW_CHAT_REQUEST_DEFAULT_VALUE = true;
    static constexpr bool SOUND_ALERT_WHEN_NEW_CHAT_MSG_ARRIVED_DEFAULT_VALUE = true;
    static constexpr bool SCREEN_LIGHT_DEFAULT_VALUE = true;
    static inline const QString LANG_CODE_DEFAULT_VALUE = QStringLiteral("en");

    static const QVector<LanguageObj> MULTI_LANGUAGE_LIST;

    // Session.
    static constexpr int OPERATOR_OFFLINE_ID = -1;

    // The push service's device token once registration has succeeded; empty before.
    static inline QString DEVICE_TOKEN_ID;
    // The push service's sender identifier, a build setting.
    static inline const QString GCM_SENDER_ID = QStringLiteral(CONVOLO_GCM_SENDER_ID);

    // Service scripts, under the server path.
    static inline const QString SERVER_SERVICES_PATH = QStringLiteral("services/");
    static inline const QString SERVER_SERVICES_LOGIN_PATH =
        SERVER_SERVICES_PATH + QStringLiteral("login.php");
    static inline const QString SERVER_SERVICES_USERS_PATH =
        SERVER_SERVICES_PATH + QStringLiteral("users.php");
    static inline const QString SERVER_SERVICES_VISITORS_PATH =
        SERVER_SERVICES_PATH + QStringLiteral("visitors.php");
    static inline const QString SERVER_SERVICES_CHAT =
        SERVER_SERVICES_PATH + QStringLiteral("chat.php");
    static inline const QString SERVER_SERVICES_SEND_PATH =
        SERVER_SERVICES_PATH + QStringLiteral("send.php");
    static inline const QString SERVER_SERVICES_SESSION =
        SERVER_SERVICES_PATH + QStringLiteral("session.php");

    // Exchange.
    static inline const QString HTTP_POST = QStringLiteral("Post");
    static inline const QString HTTP_RESPONSE_RESULT = QStringLiteral("result");
    static inline const QString HTTP_RESPONSE_FAULT = QStringLiteral("fault");

    // Chat message types.
    static constexpr int MSG_TYPE_TEXT = 1;
    static constexpr int MSG_TYPE_PUSH_URL = 4;
    static constexpr int MSG_TYPE_SEND_LINK = 6;

    // Actions of the users script; the poll sends the empty action.
    static inline const QString SERVER_SERVICE_USERS_ACTION_ONLINE = QStringLiteral("Online");
    static inline const QString SERVER_SERVICE_USERS_ACTION_OFFLINE = QStringLiteral("Offline");
    static inline const QString SERVER_SERVICE_USERS_ACTION_INVISIBLE = QStringLiteral("HIDDEN");
    static inline const QString SERVER_SERVICE_USERS_ACTION_COME_BACK_SOON = QStringLiteral("BRB");
    static inline const QString SERVER_SERVICE_USERS_ACTION_AWAY = QStringLiteral("Away");

    // Alert sounds, drawn by the build (resources/audios).
    static inline const QString SOUND_BEEP_PATH = QStringLiteral("qrc:/audios/beep.wav");
    static inline const QString SOUND_CRITICAL_PATH = QStringLiteral("qrc:/audios/critical.wav");
    static inline const QString SOUND_RINGING_PATH = QStringLiteral("qrc:/audios/ringing.wav");
    static inline const QString SOUND_EXIT_PATH = QStringLiteral("qrc:/audios/exit.wav");
};
