#include "FuzzHarness.h"

#include "ChatOutbox.h"
#include "ChatTimer.h"
#include "Constants.h"
#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "CustomCallout.h"
#include "DBManager.h"
#include "FakeCredentialStore.h"
#include "HttpReqHandler.h"
#include "Platform.h"
#include "ScreenStack.h"
#include "UserTimer.h"
#include "UsersManager.h"
#include "View.h"
#include "VisitorTrackingManager.h"
#include "VisitorTrackingTimer.h"
#include "XMLList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace Fuzz {

namespace {
// Also serves as the mark that initialise has run.
QGuiApplication *s_app = nullptr;
QTemporaryDir *s_home = nullptr;
// One store for the whole process: freshRun empties it and hands the same object to each new
// DBManager.
std::shared_ptr<FakeCredentialStore> s_credentials;

QByteArray s_freshState;
QPointer<View> s_firstScreen;
bool s_storeTroubled = true; // no run yet

void dropChatTimers() {
    auto &timers = ConvoloMobile::instance()->chatTimersDictionary();
    // One timer may be registered under two ids; delete it once.
    const QList<ChatTimer *> all = timers.values();
    const QSet<ChatTimer *> distinct(all.cbegin(), all.cend());
    timers.clear();
    qDeleteAll(distinct);
}

// What an input can change and a reset must put back, as one comparable text (built for every
// input: plain appends).
QByteArray stateOf() {
    ConvoloMobile *app = ConvoloMobile::instance();
    ConvoloManager *session = ConvoloManager::getInstance();
    DBManager *db = DBManager::getInstance();
    QByteArray out;
    out.reserve(512);
    const auto add = [&out](const char *name, qint64 value) {
        out.append(name).append('=').append(QByteArray::number(value)).append(' ');
    };
    const auto addText = [&out](const char *name, const QString &value) {
        out.append(name).append("=\"").append(value.toUtf8()).append("\" ");
    };
    add("visitors", app->visitorsXMLList()->count());
    add("agents", app->agentsXMLList()->count());
    add("online", app->onlineVisitorsXMLList()->count());
    add("waiting", app->waitingVisitorsXMLList()->count());
    add("transferred", app->transferredVisitorsXMLList()->count());
    add("chatTimers", app->chatTimersDictionary().size());
    add("endedChats", app->endedChats().size());
    add("keptCursors", app->keptChatCursors().size());
    add("arrivalTimes", app->chatArrivalTimes().size());
    add("drafts", app->chatDrafts().size());
    add("unseenLines", app->unseenChatLines().size());
    add("statusButton", app->agentStatusBtnVisibilityFlag());
    add("newMessageIcon", app->newMsgArrivedIconVisibilityFlag());
    add("exitClicked", app->isClickedOnExitBtn());
    add("explicitUsers", app->isUsersAPICalledExplicitly());
    addText("statusPicture", app->agentStatusABIcon().toString());
    add("operator", session->operatorId());
    addText("operatorName", session->operatorName());
    add("screens", app->screenStack()->depth());
    View *top = app->activeView();
    out.append("screen=").append(top ? top->metaObject()->className() : "none").append(' ');
    add("panels", app->openCallouts().size());
    add("panelShown", app->customCallOut() != nullptr);
    add("usersTimer", UsersManager::getInstance()->userTimer()->isRunning());
    add("visitorsTimer",
        VisitorTrackingManager::getInstance()->visitorTrackingTimer()->isRunning());
    for (const qint64 chat : {1, 2, 3, 7}) {
        if (ChatOutbox::find(chat))
            add("outbox", chat);
    }
    // A flag the store remembers comes back at the next users reply that lists its chat.
    add("storedFlags", db->newMsgArrivedAmong({1, 2, 3, 7}, DBManager::Flags::Remembered).size());
    add("settingsLoading", db->settingsLoading());
    return out;
}

// The reset at the end of an input: keeps the application object, the store and its file.
void reset() {
    ConvoloMobile *app = ConvoloMobile::instance();
    settle();
    // The screens first: leaving a chat screen hands its timer back and keeps its draft.
    for (QObject *panel : app->openCallouts())
        qobject_cast<CustomCallout *>(panel)->close();
    app->setCustomCallOut(nullptr);
    ScreenStack *screens = app->screenStack();
    if (!screens->views().isEmpty() && screens->views().constFirst() == s_firstScreen) {
        // Back to the sign-in screen of the start: no new one to build.
        while (screens->depth() > 1)
            screens->pop();
    } else {
        app->showSignInScreen();
        s_firstScreen = app->activeView();
    }
    settle();
    // Signed out as the Offline reply does it.
    dropChatTimers();
    app->stopSessionPolling(false);
    ConvoloManager::getInstance()->setOperatorId(Constants::OPERATOR_OFFLINE_ID);
    ConvoloManager::getInstance()->setOperatorName(QString());
    app->setAgentStatusBtnVisibilityFlag(false);
    // What only a signed-in session reads (the statuses under way, the loss checks) starts
    // again at each sign-in. What sign-out leaves for the next session goes too.
    app->visitorsXMLList()->clear();
    app->agentsXMLList()->clear();
    app->endedChats().clear();
    app->chatArrivalTimes().clear();
    app->chatDrafts().clear();
    app->setNewMsgArrivedIconVisibilityFlag(false);
    app->setIsClickedOnExitBtn(false);
    app->setAgentStatusABIcon(QUrl());
    DBManager::getInstance()->deleteAllNewMsgArrived();
    // The store writes on its own thread while the next inputs run; waiting for it now and then
    // keeps its queue short (waiting after every input would halve the rate of the chat
    // targets, whose every input writes a flag).
    static int inputs = 0;
    if (++inputs % 64 == 0)
        DBManager::getInstance()->flush();
    settle();
}
} // namespace

Input::Input() {
    if (!s_storeTroubled)
        return;
    freshRun();
    s_firstScreen = ConvoloMobile::instance()->activeView();
    // A store that failed once may fail on: the next input starts from a fresh file.
    QObject::connect(DBManager::getInstance(), &DBManager::storageProblem,
                     [] { s_storeTroubled = true; });
    s_storeTroubled = false;
    const QByteArray state = stateOf();
    if (s_freshState.isEmpty())
        s_freshState = state;
    else if (state != s_freshState)
        fail(QStringLiteral("a fresh run starts from\n  %1\nnot\n  %2")
                 .arg(QString::fromUtf8(state), QString::fromUtf8(s_freshState)));
}

Input::~Input() {
    reset();
    const QByteArray state = stateOf();
    if (state != s_freshState)
        fail(QStringLiteral("the reset after the input left\n  %1\nwhere a fresh run has\n  %2")
                 .arg(QString::fromUtf8(state), QString::fromUtf8(s_freshState)));
}

// Later calls do nothing. The environment has to be set before the application object is
// constructed, since Qt picks its platform plugin then.
void initialise(int *argc, char ***argv) {
    if (s_app)
        return;
    // Nothing of the developer's own: home, data, config and cache in a directory of our own,
    // no window system, no session bus.
    s_home = new QTemporaryDir;
    if (!s_home->isValid()) {
        std::fprintf(stderr, "fuzz: no temporary directory\n");
        std::abort();
    }
    const QByteArray home = QFile::encodeName(s_home->path());
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", home + "/data");
    qputenv("XDG_CONFIG_HOME", home + "/config");
    qputenv("XDG_CACHE_HOME", home + "/cache");
    qputenv("XDG_RUNTIME_DIR", home);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Names a socket inside the new directory that is not created here, so a connection attempt
    // does not reach the desktop's own bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home + "/no-bus");
    // The console logs nothing by default; keep libFuzzer's output readable as well.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");

    // Qt keeps a reference to the argument count, so the caller's argc and argv must outlive the
    // application.
    s_app = new QGuiApplication(*argc, *argv);
    QCoreApplication::setApplicationName(QStringLiteral("convolo-mobile"));
    s_credentials = std::make_shared<FakeCredentialStore>();
}

QString dataDirectory() {
    return s_home->filePath(QStringLiteral("data/convolo-mobile"));
}

void freshRun() {
    dropChatTimers();
    UsersManager::resetInstance();
    VisitorTrackingManager::resetInstance();
    ConvoloMobile::resetInstance();
    ConvoloManager::resetInstance();
    DBManager::resetInstance();
    settle();

    QDir(dataDirectory()).removeRecursively();
    s_credentials->entries.clear();
    DBManager *db = DBManager::getInstance();
    db->setDatabaseDirectory(dataDirectory());
    db->setCredentialStore(s_credentials);

    ConvoloMobile *app = ConvoloMobile::instance();
    app->setPlatform(Platform{});
    app->start();
    settle();
    endStoreAtExit();
}

void endStoreAtExit() {
    // libFuzzer ends the process with exit(): the application is never destroyed, so its post
    // routines never run, and the store's thread would still be writing while Qt SQL's statics
    // go. Registered once Qt SQL is in use, so it runs before they are destroyed. The home of
    // the run goes with the store, or every run would leave one behind.
    static const bool storeEndsFirst = [] {
        DBManager::getInstance()->flush();
        return std::atexit([] {
                   DBManager::resetInstance();
                   delete s_home;
                   s_home = nullptr;
               }) == 0;
    }();
    Q_UNUSED(storeEndsFirst);
}

// Gives at least one body and, for a max of 1 or more, at most max. The last takes the whole
// remainder, separators included: with max 3, A|B|C|D becomes A, B and C|D. Empty input gives one
// empty body.
QList<QByteArray> replies(const uint8_t *data, size_t size, int max) {
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray separator(REPLY_SEPARATOR);
    QList<QByteArray> out;
    qsizetype from = 0;
    while (int(out.size()) < max - 1) {
        const qsizetype at = input.indexOf(separator, from);
        if (at < 0)
            break;
        out.append(input.mid(from, at - from));
        from = at + separator.size();
    }
    out.append(input.mid(from));
    return out;
}

void deliver(const QByteArray &body, ReplyPreparer prepare,
             const std::function<void(const XmlEntry &)> &result,
             const std::function<void(const QString &)> &fault) {
    bool done = false;
    HttpReqHandler::deliverReply(
        body,
        [&](const XmlEntry &reply) {
            done = true;
            result(reply);
        },
        [&](const QString &error) {
            done = true;
            if (error.isEmpty())
                fail(QStringLiteral("the parse step refused a reply without saying why"));
            fault(error);
        },
        std::move(prepare));
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

QList<XmlEntry> onlineEntries(const QList<OnlineUser> &users) {
    QList<XmlEntry> built;
    XmlEntry::Builder b;
    const auto child = [&b](QStringView name, const QString &text) {
        b.beginChild(name, false);
        b.addChildText(text);
        b.endChild();
    };
    for (const OnlineUser &u : users) {
        b.start(u"User", false);
        b.addAttribute(u"ID", u.id);
        b.addAttribute(u"id_service", u.service);
        b.addText(u.name);
        if (!u.language.isEmpty())
            child(u"language", u.language);
        child(u"newMsgArrived", u.newMsgArrived);
        built.append(b.finish());
    }

    static bool checked = false;
    if (!std::exchange(checked, true)) {
        QString reply = QStringLiteral("<Users><Online>");
        for (const OnlineUser &u : users) {
            reply +=
                QStringLiteral("<User ID=\"%1\" id_service=\"%2\">%3")
                    .arg(u.id.toHtmlEscaped(), u.service.toHtmlEscaped(), u.name.toHtmlEscaped());
            if (!u.language.isEmpty())
                reply += QStringLiteral("<language>%1</language>").arg(u.language.toHtmlEscaped());
            reply += QStringLiteral("<newMsgArrived>%1</newMsgArrived></User>")
                         .arg(u.newMsgArrived.toHtmlEscaped());
        }
        reply += QStringLiteral("</Online></Users>");
        XmlEntry root;
        QString error;
        if (!HttpReqHandler::parseReply(reply.toUtf8(), &root, &error, 2))
            fail(QStringLiteral("a users reply of the harness does not parse: %1").arg(error));
        const QList<XmlEntry> parsed = root.firstChild(u"Online").children(u"User");
        bool same = parsed.size() == built.size();
        for (qsizetype i = 0; same && i < parsed.size(); ++i)
            same = parsed.at(i).sameContent(built.at(i));
        if (!same)
            fail(QStringLiteral("the harness's users entries differ from the parse of %1")
                     .arg(reply));
    }
    return built;
}

// Deferred deletions are requested by type because, outside a running event loop, ordinary
// processing can leave them queued.
void settle() {
    // Twice: a fault handler may itself leave something queued.
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void checkOnlineEntries() {
    ConvoloMobile *app = ConvoloMobile::instance();
    bool anyTrue = false;
    const QList<XmlEntry> entries = app->onlineVisitorsXMLList()->entries();
    for (const XmlEntry &entry : entries) {
        if (entry.isNull())
            fail(QStringLiteral("a null entry in the online list"));
        if (!entry.hasChild(u"newMsgArrived"))
            fail(
                QStringLiteral("online entry %1 has no newMsgArrived").arg(entry.attribute(u"ID")));
        const QString text = entry.childText(u"newMsgArrived");
        if (text != QLatin1String("true") && text != QLatin1String("false"))
            fail(QStringLiteral("online entry %1 has newMsgArrived \"%2\"")
                     .arg(entry.attribute(u"ID"), text.left(80)));
        anyTrue = anyTrue || text == QLatin1String("true");
    }
    if (app->newMsgArrivedIconVisibilityFlag() != anyTrue)
        fail(QStringLiteral("the new-message icon is %1 while %2 online entry reads \"true\"")
                 .arg(app->newMsgArrivedIconVisibilityFlag() ? QStringLiteral("shown")
                                                             : QStringLiteral("hidden"),
                      anyTrue ? QStringLiteral("an") : QStringLiteral("no")));
}

// Meant for a settled state: a running timer whose request is still open counts as broken. The
// cursor may be negative, but zero, infinity and NaN are refused; NaN needs the isfinite test
// because it compares unequal to 0.
void checkChatTimers() {
    const auto &timers = ConvoloMobile::instance()->chatTimersDictionary();
    for (auto it = timers.cbegin(); it != timers.cend(); ++it) {
        const ChatTimer *timer = it.value();
        if (!timer)
            fail(QStringLiteral("chat %1 has a null timer").arg(it.key()));
        if (timer->isRunning() && !timer->isRequestCompleted())
            fail(QStringLiteral("the timer of chat %1 still waits for a poll").arg(it.key()));
        const double cursor = timer->messageId();
        if (!std::isfinite(cursor) || cursor == 0)
            fail(QStringLiteral("the timer of chat %1 has cursor %2").arg(it.key()).arg(cursor));
    }
}

// Does not return, and the checks rely on that: checkChatTimers uses a timer right after its null
// test without an else.
void fail(const QString &what) {
    std::fprintf(stderr, "\n*** fuzz invariant broken: %s\n", qPrintable(what));
    std::fflush(stderr);
    std::abort();
}

} // namespace Fuzz
