#include "HttpRespHandlers.h"

#include "ChatTimer.h"
#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "CustomCallout.h"
#include "DashboardView.h"
#include "MessageViews.h"
#include "NetworkMonitor.h"
#include "ResourceManager.h"
#include "SessionsViewEntry.h"
#include "SignInView.h"
#include "UserSettings.h"
#include "UsersManager.h"
#include "Utility.h"
#include "VisitorTrackingManager.h"

#include <QCoreApplication>
#include <QVariantMap>
#include <cmath>

// Login and sign-out replies.

namespace {

// A number stored as a signed 32-bit integer: fraction dropped, wrapped modulo 2^32 as a 32-bit
// store does (a C++ conversion of an out-of-range double would be undefined).
qint32 toInt32(double value) {
    const double wrapped = std::fmod(std::trunc(value), 4294967296.0);
    const qint64 bits = qint64(wrapped < 0 ? wrapped + 4294967296.0 : wrapped);
    return qint32(quint32(bits));
}

void showSignInLater(const QString &text) {
    CustomCallout::show<SignInLaterView>(text, false);
}

} // namespace

void HttpRespHandlers::loginResultHandler(const XmlEntry &reply) {
    const XmlEntry &root = reply;
    if (root.isNull()) {
        // An empty body carries no operator: a failed login, not an accepted one.
        //% "The server sent an empty reply."
        loginFaultHandler(qtTrId("SIGN_IN_EMPTY_REPLY"));
        return;
    }
    if (root.hasChild(u"code", XmlEntry::Match::NoNamespace)) {
        showSignInLater(root.childText(u"description", XmlEntry::Match::NoNamespace));
        return;
    }

    // Any other well-formed page (a web server's own "Not found" page in XHTML, another
    // program at that path) names no operator: not an accepted login.
    bool hasId = false;
    const double id = root.attribute(u"ID").trimmed().toDouble(&hasId);
    if (!hasId || !std::isfinite(id) || toInt32(id) == Constants::OPERATOR_OFFLINE_ID) {
        //% "Could not sign in: the server's reply names no operator. Please check the server "
        //% "address and path."
        showSignInLater(qtTrId("SIGN_IN_NO_OPERATOR"));
        return;
    }

    ConvoloManager *session = ConvoloManager::getInstance();
    session->setOperatorId(toInt32(id));
    session->setOperatorName(root.attribute(u"Name"));

    Utility::sendUsersRequest(Constants::SERVER_SERVICE_USERS_ACTION_ONLINE);
    VisitorTrackingManager::getInstance()->startVisitorTracking();
    UsersManager::getInstance()->startUserTimer();

    ConvoloMobile *app = ConvoloMobile::instance();
    // The server this sign-in used is the one to watch.
    app->sessionStarted(ConvoloManager::userSettings()->serverURL());

    app->setAgentStatusBtnVisibilityFlag(true);
    app->screenStack()->replace(new DashboardView, QVariant(), ScreenStack::CrossFade);
    app->setAgentStatusABIcon(app->onlinePicture());
}

void HttpRespHandlers::loginFaultHandler(const QString &fault) {
    const QString first = ConvoloMobile::instance()->resManager()->getString(
        QStringLiteral("resources"), QStringLiteral("COULD_NOT_BE_LOGGED_IN_PLEASE_TRY_LATER"));
    showSignInLater(first + QLatin1Char('\n') + fault);
}

void HttpRespHandlers::usersOfflineResultHandler(const XmlEntry &) {
    ConvoloMobile *app = ConvoloMobile::instance();

    if (NetworkMonitor *monitor = app->networkMonitor(); monitor && monitor->isRunning())
        monitor->stop();
    app->stopSessionPolling(false);

    ConvoloManager::getInstance()->setOperatorId(Constants::OPERATOR_OFFLINE_ID);
    app->setAgentStatusBtnVisibilityFlag(false);
    // An empty data object: the new sign-in screen does not sign in by itself.
    app->showSignInScreen();

    if (app->isClickedOnExitBtn())
        QCoreApplication::exit(0);
}
