#include "Utility.h"

#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "DeviceInfo.h"
#include "HttpRespHandlers.h"
#include "MD5.h"
#include "UserSettings.h"

#include <QDateTime>
#include <cmath>
#include <memory>

namespace {
using Result = void (HttpRespHandlers::*)(const XmlEntry &);
using Fault = void (HttpRespHandlers::*)(const QString &);
using MakePreparer = ReplyPreparer (HttpRespHandlers::*)();

using Role = ConvoloManager::RequestRole;

// One sender and one handler object per request; the handler object lives until one of its
// handlers has run. A kind with a preparer has it made now, as the request goes out. A reply
// or failure that comes back after the session that sent it has ended reaches no handler.
void send(const QString &script, const FormFields &fields, Result onResult, Fault onFault,
          double uniqueId = 0, MakePreparer makePreparer = nullptr, Role role = Role::InSession,
          const RequestOutcome &outcome = {}) {
    auto handlers = std::make_shared<HttpRespHandlers>(uniqueId);
    ReplyPreparer prepare;
    if (makePreparer)
        prepare = ((*handlers).*makePreparer)();
    const ConvoloManager::Stamp stamp = ConvoloManager::getInstance()->stamp(role);
    HttpReqHandler sender;
    sender.invokeHttpService(
        Utility::serviceUrl(script), Constants::HTTP_POST, fields,
        [handlers, onResult, stamp, answered = outcome.answered](const XmlEntry &reply) {
            if (!ConvoloManager::getInstance()->admits(stamp))
                return;
            ((*handlers).*onResult)(reply);
            if (answered)
                answered();
        },
        [handlers, onFault, stamp, failed = outcome.failed](const QString &fault) {
            if (!ConvoloManager::getInstance()->admits(stamp))
                return;
            ((*handlers).*onFault)(fault);
            if (failed)
                failed(fault);
        },
        std::move(prepare));
}

UserSettings *settings() {
    return ConvoloManager::userSettings();
}

int operatorId() {
    return ConvoloManager::getInstance()->operatorId();
}

// Worked out anew on each call from the password the settings give at that moment.
QString passwordDigest() {
    return MD5::encrypt(settings()->password());
}

// "IOS" or "Android" by the device's manufacturer description; none elsewhere.
QVariant deviceField() {
    // Without a device the description stays empty, neither test matches and the field is an
    // invalid QVariant.
    const auto &device = ConvoloMobile::instance()->platform().device;
    const QString description = device ? device->manufacturer().toLower() : QString();
    // The description was lower-cased above, so case does not matter. Android is tested first and
    // wins if both words occur.
    if (description.contains(QLatin1String("android")))
        return QStringLiteral("Android");
    if (description.contains(QLatin1String("ios")))
        return QStringLiteral("IOS");
    return {};
}
} // namespace

// The three parts are joined as they are: no slash is added, so any separator must already be in
// the settings or in the script name.
QString Utility::serviceUrl(const QString &script) {
    UserSettings *s = settings();
    return s->serverURL() + s->serverPath() + script;
}

void Utility::sendLoginRequest() {
    UserSettings *s = settings();
    FormFields fields{
        {QStringLiteral("USERNAME"), s->username()},
        {QStringLiteral("PASSWORD"), passwordDigest()},
        {QStringLiteral("SERVER"), s->serverURL()},
        {QStringLiteral("ACCOUNT"), s->accountName()},
        {QStringLiteral("LANGUAGE"), QStringLiteral("en")},
        {QStringLiteral("DEVICE"), deviceField()},
    };
    // With no token the field is left out altogether instead of being sent empty.
    if (!Constants::DEVICE_TOKEN_ID.isEmpty())
        fields.append({QStringLiteral("DEVICE_ID"), Constants::DEVICE_TOKEN_ID});
    send(Constants::SERVER_SERVICES_LOGIN_PATH, fields, &HttpRespHandlers::loginResultHandler,
         &HttpRespHandlers::loginFaultHandler);
}

void Utility::sendUsersRequest(const QString &action) {
    struct Pair {
        const QString &action;
        Result onResult;
        Fault onFault;
        MakePreparer makePreparer = nullptr;
    };
    static const QString poll;
    const Pair pairs[] = {
        {poll, &HttpRespHandlers::usersResultHandler, &HttpRespHandlers::usersFaultHandler,
         &HttpRespHandlers::usersPreparer},
        {Constants::SERVER_SERVICE_USERS_ACTION_ONLINE, &HttpRespHandlers::usersOnlineResultHandler,
         &HttpRespHandlers::usersOnlineFaultHandler},
        {Constants::SERVER_SERVICE_USERS_ACTION_OFFLINE,
         &HttpRespHandlers::usersOfflineResultHandler, &HttpRespHandlers::usersOfflineFaultHandler},
        {Constants::SERVER_SERVICE_USERS_ACTION_INVISIBLE,
         &HttpRespHandlers::usersInvisibleResultHandler,
         &HttpRespHandlers::usersInvisibleFaultHandler},
        {Constants::SERVER_SERVICE_USERS_ACTION_COME_BACK_SOON,
         &HttpRespHandlers::usersComeBackSoonResultHandler,
         &HttpRespHandlers::usersComeBackSoonFaultHandler},
        {Constants::SERVER_SERVICE_USERS_ACTION_AWAY, &HttpRespHandlers::usersAwayResultHandler,
         &HttpRespHandlers::usersAwayFaultHandler},
    };
    for (const Pair &pair : pairs) {
        // A null action is the poll too.
        if (pair.action == (action.isNull() ? poll : action)) {
            const FormFields fields{
                {QStringLiteral("ACTION"), pair.action},
                {QStringLiteral("ID"), QString()},
                {QStringLiteral("TRANSFER"), QString()},
                {QStringLiteral("OPERATORID"), operatorId()},
            };
            // The Offline reply ends the session that sent it, even one lost meanwhile.
            const bool offline = pair.action == Constants::SERVER_SERVICE_USERS_ACTION_OFFLINE;
            send(Constants::SERVER_SERVICES_USERS_PATH, fields, pair.onResult, pair.onFault, 0,
                 pair.makePreparer, offline ? Role::EndsSession : Role::InSession);
            return;
        }
    }
}

// Apart from the language and the operator id, which are read at the time of the call, the fields
// are fixed.
void Utility::sendVisitorsTrackingRequest() {
    const FormFields fields{
        {QStringLiteral("ACTION"), QString()},
        {QStringLiteral("REQUEST"), QString()},
        {QStringLiteral("RECORD"), 0},
        {QStringLiteral("DATETIME"), QString()},
        {QStringLiteral("LANGUAGE"), settings()->selectedLanguageCode()},
        {QStringLiteral("OPERATORID"), operatorId()},
        {QStringLiteral("DATA"), QStringLiteral("standard")},
    };
    send(Constants::SERVER_SERVICES_VISITORS_PATH, fields,
         &HttpRespHandlers::visitorsTrackingResultHandler,
         &HttpRespHandlers::visitorsTrackingFaultHandler, 0,
         &HttpRespHandlers::visitorsTrackingPreparer);
}

void Utility::sendInvitationToAllRequest(const FormFields &fields, const RequestOutcome &outcome) {
    send(Constants::SERVER_SERVICES_VISITORS_PATH, fields,
         &HttpRespHandlers::invitationToAllResultHandler,
         &HttpRespHandlers::invitationToAllFaultHandler, 0, nullptr, Role::InSession, outcome);
}

void Utility::sendMessageToThisUserRequest(const FormFields &fields,
                                           const RequestOutcome &outcome) {
    send(Constants::SERVER_SERVICES_VISITORS_PATH, fields,
         &HttpRespHandlers::sendMessageToThisUserResultHandler,
         &HttpRespHandlers::sendMessageToThisUserFaultHandler, 0, nullptr, Role::InSession,
         outcome);
}

void Utility::sendUserAcceptRequest(const XmlEntry &sessionEntry, const RequestOutcome &outcome) {
    UserSettings *s = settings();
    const FormFields fields{
        {QStringLiteral("USERNAME"), s->username()},
        {QStringLiteral("PASSWORD"), passwordDigest()},
        {QStringLiteral("ACTION"), QStringLiteral("Accept")},
        {QStringLiteral("TRANSFER"), QString()},
        {QStringLiteral("ID"), sessionEntry.attribute(QStringLiteral("ID"))},
        {QStringLiteral("STAFF"), 0},
        {QStringLiteral("MESSAGE"), 0},
        {QStringLiteral("ACCOUNT"), s->accountName()},
        {QStringLiteral("OPERATORID"), operatorId()},
    };
    send(Constants::SERVER_SERVICES_USERS_PATH, fields, &HttpRespHandlers::userAcceptResultHandler,
         &HttpRespHandlers::userAcceptFaultHandler, 0, nullptr, Role::InSession, outcome);
}

void Utility::sendUserTransferRequest(const FormFields &fields, const RequestOutcome &outcome) {
    send(Constants::SERVER_SERVICES_USERS_PATH, fields,
         &HttpRespHandlers::sendUserTransferResultHandler,
         &HttpRespHandlers::sendUserTransferFaultHandler, 0, nullptr, Role::InSession, outcome);
}

void Utility::sendChatRequest(const FormFields &fields, const RequestOutcome &outcome) {
    send(Constants::SERVER_SERVICES_SEND_PATH, fields, &HttpRespHandlers::sendChatResultHandler,
         &HttpRespHandlers::sendChatFaultHandler, 0, nullptr, Role::InSession, outcome);
}

// The handlers need to know which chat a reply belongs to, so the ID field is read out of the form
// and given to them as their unique id.
void Utility::sendChatRequest2(const FormFields &fields) {
    double uniqueId = 0;
    // There is no early exit, so the last ID field counts if there are several. With none, or one
    // that is not a number, the id stays 0.
    for (const auto &field : fields) {
        if (field.first == QLatin1String("ID"))
            uniqueId = field.second.toDouble();
    }
    send(Constants::SERVER_SERVICES_CHAT, fields, &HttpRespHandlers::chatReceivedResultHandler,
         &HttpRespHandlers::chatReceivedFaultHandler, uniqueId);
}

void Utility::sendTerminateChatSessionRequest(const FormFields &fields,
                                              const RequestOutcome &outcome) {
    send(Constants::SERVER_SERVICES_SESSION, fields,
         &HttpRespHandlers::terminateChatSessionResultHandler,
         &HttpRespHandlers::terminateChatSessionFaultHandler, 0, nullptr, Role::InSession, outcome);
}

// Takes the local wall clock as if it were UTC, so the result is off from the true epoch by the
// zone's offset: at UTC+2 it is 7,200,000 ms ahead. It also jumps when the local clock changes.
// ChatView only tests two such values for being equal, where the offset does not matter.
double Utility::getEpochNumber() {
    const QDateTime local = QDateTime::currentDateTime();
    return double(QDateTime(local.date(), local.time(), Qt::UTC).toMSecsSinceEpoch());
}

// Pads up to at least the width and never cuts. The whole fill is added on each pass, so a longer
// fill can overshoot: "7" padded to 4 with "ab" becomes "7ab", then "7abab". Any direction but
// exactly "left" pads on the right.
QString Utility::strPad(const QString &text, int width, const QString &fill,
                        const QString &direction) {
    // An empty fill would never lengthen the text and the loop below would not end.
    if (fill.isEmpty())
        return text;
    const bool left = direction == QLatin1String("left");
    QString out = text;
    while (out.size() < width)
        out = left ? fill + out : out + fill;
    return out;
}

// For example 90061.7 becomes 90061, then 3661 without the whole day, and reads "01:01:01". A
// count of -1 becomes 86399 and reads "23:59:59".
QString Utility::formatClockText(double seconds) {
    // Whole seconds, rounded down; whole days drop off and a negative count runs back from
    // midnight (floor remainders are never negative). A non-finite count reads as 0.
    const double whole = std::isfinite(seconds) ? std::floor(seconds) : 0;
    double rest = std::fmod(whole, 86400.0);
    // fmod keeps the sign of its first argument, so a negative remainder needs one day added to
    // land in 0 to 86399.
    if (rest < 0)
        rest += 86400.0;
    const qint64 ofDay = qint64(rest);
    // Every part is below 100: two digits each, written in place (rows redo this per poll).
    const qint64 parts[3] = {ofDay / 3600, ofDay % 3600 / 60, ofDay % 60};
    // Starts as eight colons. The loop overwrites positions 0-1, 3-4 and 6-7, which leaves the
    // separators at 2 and 5.
    QString out(8, QLatin1Char(':'));
    for (int i = 0; i < 3; ++i) {
        out[3 * i] = QLatin1Char(char('0' + parts[i] / 10));
        out[3 * i + 1] = QLatin1Char(char('0' + parts[i] % 10));
    }
    return out;
}
