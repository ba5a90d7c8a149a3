#include "ConvoloMobile.h"

#include "AlertCenter.h"
#include "AlertPlayer.h"
#include "ChatView.h"
#include "Constants.h"
#include "ConvoloManager.h"
#include "CustomCallout.h"
#include "DBManager.h"
#include "DeviceInfo.h"
#include "LocalStore.h"
#include "LossConfirmation.h"
#include "MessageViews.h"
#include "NetworkMonitor.h"
#include "Notifier.h"
#include "PushService.h"
#include "ResourceManager.h"
#include "ScreenIdle.h"
#include "ScreenStack.h"
#include "SessionsView.h"
#include "SessionsViewEntry.h"
#include "SignInView.h"
#include "UserSettings.h"
#include "Utility.h"
#include "View.h"
#include "XMLList.h"

#include "XmlEntry.h"
#include <QGuiApplication>
#include <QQmlEngine>
#include <QSettings>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

namespace {
// Null until the first instance() call and again after resetInstance().
ConvoloMobile *s_instance = nullptr;
const QString kHasRequestedPermissionsOnce = QStringLiteral("_hasRequestedPermissionsOnce");
} // namespace

// Made on first use, so a call after resetInstance() builds a new object that has not been
// started. Pointers kept from before the reset are dangling.
ConvoloMobile *ConvoloMobile::instance() {
    if (!s_instance)
        s_instance = new ConvoloMobile;
    return s_instance;
}

// Hands QML the object C++ already uses. Without the explicit ownership the engine would delete it
// on its own destruction, leaving s_instance dangling.
ConvoloMobile *ConvoloMobile::create(QQmlEngine *, QJSEngine *) {
    ConvoloMobile *app = instance();
    QQmlEngine::setObjectOwnership(app, QQmlEngine::CppOwnership);
    return app;
}

// The pointer is cleared after the delete, so destructors that call instance() meanwhile get the
// object being destroyed and do not create a second one.
void ConvoloMobile::resetInstance() {
    delete s_instance;
    s_instance = nullptr;
}

ConvoloMobile::ConvoloMobile()
    : m_screenStack(new ScreenStack(this))
    , m_visitorsXMLList(new XMLList(this))
    , m_agentsXMLList(new XMLList(this))
    , m_onlineVisitorsXMLList(new XMLList(this))
    , m_waitingVisitorsXMLList(new XMLList(this))
    , m_transferredVisitorsXMLList(new XMLList(this))
    , m_resManager(new ResourceManager(this))
    , m_sessionCounts(new SessionCounts(this))
    , m_appearance(new DesktopAppearance(this))
    , m_openCalloutsModel(new OpenCalloutsModel(this))
    , m_lossConfirmation(new LossConfirmation(this))
    , m_theme(new Theme(this)) {
    connect(m_appearance, &DesktopAppearance::darkChanged, m_theme,
            [this] { m_theme->setDark(m_appearance->dark()); });
    connect(m_screenStack, &ScreenStack::activeViewChanged, this,
            &ConvoloMobile::activeViewChanged);
    connect(m_screenStack, &ScreenStack::activeViewChanged, this,
            &ConvoloMobile::closeOrphanedCallouts);
    connect(m_lossConfirmation, &LossConfirmation::notAnsweringChanged, this,
            &ConvoloMobile::serverNotAnsweringChanged);
    connect(m_lossConfirmation, &LossConfirmation::lossConfirmed, this,
            [this] { announceStatus(false); });

    const auto pictures = [](const QString &name, QUrl &low, QUrl &med, QUrl &high) {
        low = Utility::imageUrl(QStringLiteral("low_resolution"), name);
        med = Utility::imageUrl(QStringLiteral("medium_resolution"), name);
        high = Utility::imageUrl(QStringLiteral("high_resolution"), name);
    };
    pictures(QStringLiteral("agent_status_online"), onlineAgentABLowResIcon,
             onlineAgentABMedResIcon, onlineAgentABHighResIcon);
    pictures(QStringLiteral("agent_status_offline"), offlineAgentABLowResIcon,
             offlineAgentABMedResIcon, offlineAgentABHighResIcon);
    pictures(QStringLiteral("agent_status_away"), awayAgentABLowResIcon, awayAgentABMedResIcon,
             awayAgentABHighResIcon);
    pictures(QStringLiteral("agent_status_invisible"), invisibleAgentABLowResIcon,
             invisibleAgentABMedResIcon, invisibleAgentABHighResIcon);
    pictures(QStringLiteral("agent_status_brb"), brbAgentABLowResIcon, brbAgentABMedResIcon,
             brbAgentABHighResIcon);
}

// Callouts and services go first, while the screen stack and the lists, which are children, still
// exist.
ConvoloMobile::~ConvoloMobile() {
    for (const auto &callout : std::as_const(m_openCallouts)) {
        if (callout)
            delete callout.data();
    }
    // The alert center was handed the player and the notifier, so it has to go before them.
    delete m_alertCenter;
    delete m_platform.push;
    delete m_platform.screenIdle;
    delete m_platform.alertPlayer;
    delete m_platform.notifier;
}

// Takes ownership of these four services and deletes the previous ones, so the new set must not
// contain any of the old pointers. After start() the alert center would still hold the deleted
// player and notifier.
void ConvoloMobile::setPlatform(Platform platform) {
    delete m_platform.push;
    delete m_platform.screenIdle;
    delete m_platform.alertPlayer;
    delete m_platform.notifier;
    m_platform = std::move(platform);
    m_platformSet = true;
}

void ConvoloMobile::start() {
    if (!m_platformSet)
        setPlatform(desktopPlatform());

    // Subscribed before the first screen, so that a sign-in screen whose creation already
    // changes the list is heard.
    connect(m_onlineVisitorsXMLList, &XMLList::listChanged, this,
            &ConvoloMobile::onlineVisitorsListChangeHandler, Qt::UniqueConnection);

    // A store that fails tells the operator once, in a panel over the screen showing then
    // (queued: the first problem can arise while the first screen is being built).
    DBManager *store = DBManager::getInstance();
    connect(
        store, &DBManager::storageProblem, this,
        [](const QString &message) { CustomCallout::show<InformationView>(message, true); },
        Qt::QueuedConnection);
    connect(store, &DBManager::busyChanged, this, &ConvoloMobile::storeBusyChanged,
            Qt::UniqueConnection);
    // Settings read late (a slow store at start) bring their screen-idle mode with them.
    connect(store, &DBManager::settingsLoaded, this, &ConvoloMobile::applyScreenIdleMode,
            Qt::UniqueConnection);

    // The first screen: building it creates the session context and sets the locale.
    m_screenStack->push(new SignInView);

    registerForPush();
    applyScreenIdleMode();

    // For the saved address until a sign-in says which server it used (watchServer).
    m_networkMonitor = makeNetworkMonitor(ConvoloManager::userSettings()->serverURL());

    // Deactivation and suspension are heard; the console does nothing on either (yet).
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationInactive)
                        emit applicationDeactivated();
                    else if (state == Qt::ApplicationSuspended)
                        emit applicationSuspended();
                });
#if QT_CONFIG(sessionmanager)
        // A session log-out signs out as Exit does.
        connect(gui, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager &) { signOutAndQuit(); });
#endif
    }

    // Alerts, counts and the colour scheme follow the lists and the session from here on.
    m_sessionCounts->watchSession();
    m_appearance->watch();
    if (!m_alertCenter) {
        m_alertCenter = new AlertCenter(this, m_platform.alertPlayer, m_platform.notifier);
        m_alertCenter->start();
    }
}

// Registers at most once per call. On a first run the "asked" mark is stored and registration
// follows even if notifications are off; on later runs it follows only if they are enabled.
void ConvoloMobile::registerForPush() {
    // A run records no token until this run's registration succeeds.
    Constants::DEVICE_TOKEN_ID.clear();
    PushService *push = m_platform.push;
    if (!push)
        return;
    // Any error ends the attempt silently; start-up goes on.
    try {
        push->initialise();
        // A token already held is given up and nothing new is requested, so DEVICE_TOKEN_ID stays
        // empty for this run.
        if (!push->deviceToken().isEmpty()) {
            push->unregisterApplication();
            return;
        }
        const auto store = LocalStore::open();
        const bool askedOnce = store->value(kHasRequestedPermissionsOnce, false).toBool();
        if (!push->isSupported())
            return;
        // Not enabled: only the first registration may ask the user.
        if (!push->isEnabled() && askedOnce)
            return;
        // The mark is stored before the request. If it cannot be written, nothing is registered;
        // otherwise the user could be asked again at every start.
        if (!askedOnce) {
            store->setValue(kHasRequestedPermissionsOnce, true);
            // QSettings may delay its writes, so the status tells of a failed write only after a
            // sync.
            store->sync();
            if (store->status() != QSettings::NoError)
                return;
        }
        // Of the service's notices only the token is used; failures and received
        // notifications leave everything as it is.
        connect(push, &PushService::registrationSucceeded, this,
                [](const QString &token) { Constants::DEVICE_TOKEN_ID = token; });
        // Comes after the connect, so that a token delivered during this very call is not missed.
        push->registerWithSenderId(Constants::GCM_SENDER_ID);
    } catch (...) {
    }
}

// Reads the flag once and does not watch it, so it has to be called again for a changed setting to
// take effect.
void ConvoloMobile::applyScreenIdleMode() {
    if (m_platform.screenIdle)
        m_platform.screenIdle->setKeepAwake(ConvoloManager::userSettings()->screenLightFlag());
}

bool ConvoloMobile::storeBusy() const {
    return DBManager::getInstance()->isBusy();
}

View *ConvoloMobile::activeView() const {
    return m_screenStack->activeView();
}

// Here and in the three setters below, an equal value returns early, which spares QML bindings
// needless updates and ends loops between them. The field is set before the signal, so listeners
// read the new value.
void ConvoloMobile::setAgentStatusBtnVisibilityFlag(bool v) {
    if (v == m_agentStatusBtnVisibilityFlag)
        return;
    m_agentStatusBtnVisibilityFlag = v;
    emit agentStatusBtnVisibilityFlagChanged();
}

void ConvoloMobile::setNewMsgArrivedIconVisibilityFlag(bool v) {
    if (v == m_newMsgArrivedIconVisibilityFlag)
        return;
    m_newMsgArrivedIconVisibilityFlag = v;
    emit newMsgArrivedIconVisibilityFlagChanged();
}

void ConvoloMobile::setIsClickedOnExitBtn(bool v) {
    if (v == m_isClickedOnExitBtn)
        return;
    m_isClickedOnExitBtn = v;
    emit isClickedOnExitBtnChanged();
}

void ConvoloMobile::setAgentStatusABIcon(const QUrl &icon) {
    if (icon == m_agentStatusABIcon)
        return;
    m_agentStatusABIcon = icon;
    emit agentStatusABIconChanged();
}

// A density without a picture variant gives an empty URL, not a path to a missing file.
QUrl ConvoloMobile::newMsgArrivedIcon() const {
    const QString variant = Utility::densityVariant(densityClass());
    return variant.isEmpty() ? QUrl()
                             : Utility::imageUrl(variant, QStringLiteral("new_msg_arrived"));
}

// Without device information a density of 160 is assumed.
int ConvoloMobile::densityClass() const {
    return m_platform.device ? m_platform.device->densityClass() : 160;
}

View *ConvoloMobile::chatBesideSessions() const {
    const QList<View *> views = m_screenStack->views();
    if (views.size() < 2 || !qobject_cast<ChatView *>(views.last()) ||
        !qobject_cast<SessionsView *>(views.at(views.size() - 2)))
        return nullptr;
    return views.last();
}

// The prefixes are case-sensitive. Without device information the id is empty, matches none of
// them, and the button is shown.
bool ConvoloMobile::backButtonShown() const {
    const QString id = m_platform.device ? m_platform.device->platformId() : QString();
    if (id.startsWith(QLatin1String("IOS")) || id.startsWith(QLatin1String("QNX")))
        return true;
    // A desktop has no device back key.
    return !id.startsWith(QLatin1String("AND"));
}

void ConvoloMobile::onlineVisitorsListChangeHandler() {
    // A chat no longer listed (ended, or signed out) drops its count of unseen lines.
    QSet<qint64> listed;
    if (!m_unseenChatLines.isEmpty()) {
        for (const XmlEntry &entry : m_onlineVisitorsXMLList->entries())
            listed.insert(SessionEntry::idNumber(entry));
    }
    for (auto it = m_unseenChatLines.begin(); it != m_unseenChatLines.end();) {
        if (!listed.contains(it.key()))
            it = m_unseenChatLines.erase(it);
        else
            ++it;
    }
    setNewMsgArrivedIconVisibilityFlag(
        SessionEntry::flagsOf(m_onlineVisitorsXMLList).contains(true));
}

void ConvoloMobile::backBtnClickHandler() {
    m_screenStack->pop();
}

// Skips entries whose callout no longer exists. The result is a separate list, so a caller may
// close callouts while walking through it.
QList<QObject *> ConvoloMobile::openCallouts() const {
    QList<QObject *> list;
    for (const auto &c : m_openCallouts) {
        if (c)
            list.append(c.data());
    }
    return list;
}

QVariantList ConvoloMobile::openCalloutsVariant() const {
    QVariantList list;
    for (QObject *c : openCallouts())
        list.append(QVariant::fromValue(c));
    return list;
}

void ConvoloMobile::calloutOpened(CustomCallout *callout) {
    m_openCallouts.append(callout);
    m_openCalloutsModel->add(callout);
    emit openCalloutsChanged();
}

void ConvoloMobile::closeOrphanedCallouts() {
    // A panel speaks of the screen it was opened over: once that screen has left the stack (a
    // sign-in that went through, a sign-out, Back), its notice or question is out of date.
    const QList<View *> views = m_screenStack->views();
    const auto open = m_openCallouts;
    for (const QPointer<CustomCallout> &callout : open) {
        if (callout && callout->anchor() && !views.contains(callout->anchor()))
            callout->close();
    }
}

void ConvoloMobile::calloutClosed(CustomCallout *callout) {
    m_openCallouts.removeAll(callout);
    m_openCalloutsModel->remove(callout);
    emit openCalloutsChanged();
}
