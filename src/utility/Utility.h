#pragma once

#include "Constants.h"
#include "HttpReqHandler.h"

#include "XmlEntry.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// What the sender of an action hears of its request, after the reply kind's own handler ran:
// `answered` when the server answered, `failed` (with the exchange's description) when not.
struct RequestOutcome {
    std::function<void()> answered;
    std::function<void(const QString &fault)> failed;
};

// Static helpers: request builders, formatting, lookups.
class Utility {
public:
    // The entry of MULTI_LANGUAGE_LIST whose language_code is exactly `code`; none for an absent
    // or blank code or when nothing matches.
    static std::optional<LanguageObj> getLanguageObjByLanguageCode(const QString &code);

    // Picture variant folder for a density class: low_resolution below 200 dpi,
    // medium_resolution up to 280, high_resolution above (today's phones are 480 and more).
    // Empty for a density that is not positive.
    static QString densityVariant(int densityClass);
    // One of three pictures by the device's density class (see densityVariant).
    static QUrl getAgentStatusImageAsPerDensity(const QUrl &low, const QUrl &medium,
                                                const QUrl &high);
    static QUrl getNewMsgArrivedImageAsPerDensity(const QUrl &low, const QUrl &medium,
                                                  const QUrl &high);
    // qrc address of a picture in one density variant.
    static QUrl imageUrl(const QString &variant, const QString &name);

    // serverURL + serverPath + script, by plain concatenation, read at the moment of sending.
    static QString serviceUrl(const QString &script);

    // Request builders. Those given fields send them as the caller filled them.
    static void sendLoginRequest();
    // Sends only for "" (the poll) and the five status actions.
    static void sendUsersRequest(const QString &action = QString());
    static void sendVisitorsTrackingRequest();
    // The actions' builders also tell their sender how the request ended, when asked.
    static void sendInvitationToAllRequest(const FormFields &fields,
                                           const RequestOutcome &outcome = {});
    static void sendMessageToThisUserRequest(const FormFields &fields,
                                             const RequestOutcome &outcome = {});
    static void sendUserAcceptRequest(const XmlEntry &sessionEntry,
                                      const RequestOutcome &outcome = {});
    static void sendUserTransferRequest(const FormFields &fields,
                                        const RequestOutcome &outcome = {});
    static void sendChatRequest(const FormFields &fields, const RequestOutcome &outcome = {});
    static void sendChatRequest2(const FormFields &fields);
    static void sendTerminateChatSessionRequest(const FormFields &fields,
                                                const RequestOutcome &outcome = {});

    // Local date and time read as if UTC, in milliseconds since the epoch.
    static double getEpochNumber();
    static QString strPad(const QString &text, int width, const QString &fill,
                          const QString &direction);
    // A count of seconds as "hh:mm:ss", hours modulo 24; -1 gives "23:59:59".
    static QString formatClockText(double seconds);
};
