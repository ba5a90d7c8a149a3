// The console's invariants under random operator actions and random server faults: the real
// window worked with the mouse and the keyboard against the recording server, whose every
// reply is normal, slow, a 500, a reset, silence until the transfer time-out, or held back until
// after the operator's next action. After every step:
//  - signed out: no timer runs and nothing but a sign-in is sent;
//  - signed in: every chat the online list shows (and the server still holds) has exactly one
//    timer, and it runs unless the operator closed that chat;
//  - no row or panel shows it is busy once its request has ended;
//  - the status shown is the last one the server accepted (or one still on its way);
//  - signed out, the sign-in screen is the bottom of the screen stack;
//  - the window's scripts report no error (a page outliving its screen, say).
//
// CONVOLO_RANDOM_SEED and CONVOLO_RANDOM_STEPS choose the run (seed 1, 200 steps unless told);
// CONVOLO_RANDOM_KEEP_GOING=1 goes on past a broken invariant and tells each kind once. A run
// longer than five minutes needs QTEST_FUNCTION_TIMEOUT raised (docs/reliability.md).
// The operator's actions come from the seed alone; each reply's fault from the seed and the
// request's kind and number, so a run repeats closely (the polls' timing varies a little). A
// failure prints its seed and the steps and replies that led there; the whole trail is saved
// under the build tree (artefacts/random_faults_<seed>.txt).

#include "SignInHarness.h"

#include "ChatTimer.h"
#include "ChatView.h"
#include "SessionsView.h"
#include "SignInView.h"
#include "UserTimer.h"
#include "UsersManager.h"
#include "VisitorTrackingManager.h"
#include "VisitorTrackingTimer.h"

#include <QAbstractAnimation>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>
#include <array>
#include <deque>
#include <optional>

Q_IMPORT_QML_PLUGIN(ConvoloPlugin)

using namespace harness;
using Reply = RecordingServer::Reply;

namespace {

constexpr int kTransferTimeoutMs = 1500;
const QString kLogin = QStringLiteral("login.php");
const QString kUsers = QStringLiteral("users.php");
const QString kVisitors = QStringLiteral("visitors.php");
const QString kChat = QStringLiteral("chat.php");
const QString kSend = QStringLiteral("send.php");
const QString kSession = QStringLiteral("session.php");
const QStringList kStatuses = {QStringLiteral("Online"), QStringLiteral("HIDDEN"),
                               QStringLiteral("BRB"), QStringLiteral("Away"),
                               QStringLiteral("Offline")};

quint32 envNumber(const char *name, quint32 fallback) {
    bool ok = false;
    const quint32 v = qEnvironmentVariable(name).toUInt(&ok);
    return ok ? v : fallback;
}

// What the server answers one request with.
enum class Fault { Normal, Slow, Error, Reset, Silence, Late };

const char *faultName(Fault f) {
    switch (f) {
    case Fault::Normal:
        return "normal";
    case Fault::Slow:
        return "slow";
    case Fault::Error:
        return "500";
    case Fault::Reset:
        return "reset";
    case Fault::Silence:
        return "silence";
    case Fault::Late:
        return "late";
    }
    return "?";
}

// The chat service's own state: the chats waiting, held by this operator and handed to them.
struct World {
    QList<qint64> waiting, online, transferred;
    QHash<qint64, int> lines; // lines of each chat so far
    qint64 nextId = 101;

    static QByteArray group(const char *name, const QList<qint64> &ids) {
        QByteArray xml = QByteArray("<") + name + '>';
        for (qint64 id : ids)
            xml += "<User ID=\"" + QByteArray::number(id) + "\" id_service=\"3\">V" +
                   QByteArray::number(id) + "</User>";
        return xml + "</" + name + '>';
    }
    QByteArray users() const {
        const QByteArray staff = "<Staff><User ID=\"42\" id_service=\"3\">Ann</User>"
                                 "<User ID=\"9\" id_service=\"3\">Joe</User>"
                                 "<User ID=\"7\" id_service=\"3\">Sue</User></Staff>";
        return "<Users>" + staff + group("Pending", waiting) + group("Online", online) +
               group("Transferred", transferred) + "</Users>";
    }
    static QByteArray visitors() {
        QByteArray xml = "<Visitors>";
        for (int id = 1; id <= 3; ++id)
            xml += "<Visitor ID=\"" + QByteArray::number(id) +
                   "\" Active=\"\"><TimeOnPage>12</TimeOnPage><TimeOnSite>40</TimeOnSite>"
                   "<URL>https://shop.example/p" +
                   QByteArray::number(id) + "</URL></Visitor>";
        return xml + "</Visitors>";
    }
    QByteArray chat(qint64 id, int from) const {
        const int count = lines.value(id);
        QByteArray xml = "<Messages User=\"" + QByteArray::number(id) + "\" ID=\"" +
                         QByteArray::number(count + 1) + "\">";
        for (int n = qMax(1, from); n <= count; ++n)
            xml += "<Message Username=\"V" + QByteArray::number(id) + "\">line " +
                   QByteArray::number(n) + "</Message>";
        return xml + "</Messages>";
    }
};

// One request of the console as the exchange observer saw it go out.
struct Sent {
    QString script;
    QString action;
    int session = 0; // the sign-in it went out in
};

// The window's animations (screen transitions, panels opening) at four times their speed, so
// that a step takes less time; nothing else in the window changes.
class FastAnimations : public QAnimationDriver {
public:
    FastAnimations() {
        m_clock.start();
        m_frame.setInterval(4);
        connect(&m_frame, &QTimer::timeout, this, [this] { advance(); });
    }
    qint64 elapsed() const override { return m_clock.elapsed() * 4; }

protected:
    void start() override {
        QAnimationDriver::start();
        m_frame.start();
    }
    void stop() override {
        m_frame.stop();
        QAnimationDriver::stop();
    }

private:
    QElapsedTimer m_clock;
    QTimer m_frame;
};

// Script errors the window reports, gathered by the message handler below.
QStringList &scriptErrors() {
    static QStringList errors;
    return errors;
}
QtMessageHandler s_previousHandler = nullptr;
void gatherScriptErrors(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    // The window's own scripts only (their messages name the file they come from).
    if (type == QtWarningMsg && text.startsWith(QLatin1String("qrc:/")) &&
        (text.contains(QLatin1String("TypeError")) ||
         text.contains(QLatin1String("ReferenceError"))))
        scriptErrors() << text;
    if (s_previousHandler)
        s_previousHandler(type, context, text);
}

} // namespace

class TestRandomFaults : public QObject {
    Q_OBJECT

    quint32 m_seed = 1;
    int m_steps = 200;
    bool m_keepGoing = false;
    QSet<QString> m_kindsBroken;
    QRandomGenerator m_act;
    World m_world;
    QHash<QString, quint32> m_kindCount; // requests of each kind so far, for their fault
    QHash<quint64, Sent> m_inFlight;
    QStringList m_sentSignedOut;
    QString m_accepted;    // the status the server last accepted, as the console heard it
    int m_session = 0;     // counts sign-ins and sign-outs
    QSet<qint64> m_closed; // chats whose screen was closed (their timer stops, by design)
    bool m_lost = false;
    std::deque<QString> m_trail; // the last steps and replies
    QStringList m_wholeTrail;
    int m_step = 0;

    QTimer m_failingChecks;
    Run *m_run = nullptr;
    Window *m_w = nullptr;

    void note(const QString &line) {
        m_trail.push_back(line);
        if (m_trail.size() > 160)
            m_trail.pop_front();
        m_wholeTrail << line;
    }

    static bool signedIn() {
        return ConvoloManager::getInstance()->operatorId() != Constants::OPERATOR_OFFLINE_ID;
    }

    // The server ---------------------------------------------------------------------------

    Fault pickFault(QRandomGenerator &g, const QString &script, const QString &action) {
        const int roll = int(g.bounded(100));
        // The sign-in itself fails less often, so that the run gets somewhere.
        const int normal = script == kLogin ? 55 : action.isEmpty() ? 62 : 50;
        if (roll < normal)
            return Fault::Normal;
        const int rest = roll - normal;
        const int span = 100 - normal;
        if (rest < span * 22 / 100)
            return Fault::Slow;
        if (rest < span * 42 / 100)
            return Fault::Error;
        if (rest < span * 60 / 100)
            return Fault::Reset;
        if (rest < span * 72 / 100)
            return Fault::Silence;
        return Fault::Late;
    }

    std::optional<Reply> respond(const RecordingServer::Request &r) {
        const QString action = r.field(QStringLiteral("ACTION"));
        const QString kind = r.script + QLatin1Char('/') + action;
        const quint32 n = ++m_kindCount[kind];
        const std::array<quint32, 3> seeds{m_seed, quint32(qHash(kind)), n};
        QRandomGenerator g(seeds.data(), qsizetype(seeds.size()));
        const Fault fault = pickFault(g, r.script, action);
        const qint64 id = r.field(QStringLiteral("ID")).toLongLong();

        QString what = r.script;
        if (!action.isEmpty())
            what += QLatin1Char(' ') + action;
        if (id)
            what += QStringLiteral(" ID=%1").arg(id);
        note(QStringLiteral("    server: %1 -> %2").arg(what, QLatin1String(faultName(fault))));

        if (fault == Fault::Error)
            return Reply::plain(500, "busy");
        QByteArray body = "<response/>";
        // Anything but a 500 or a reset reached the service: it acted, whatever reply comes.
        const bool acts = fault != Fault::Reset;
        if (r.script == kLogin) {
            body = "<login ID=\"42\" Name=\"Ann Smith\"/>";
        } else if (r.script == kUsers && action.isEmpty()) {
            if (acts && g.bounded(100) < 15 && m_world.waiting.size() < 3)
                m_world.waiting.append(m_world.nextId++);
            if (acts && g.bounded(100) < 4 && m_world.transferred.isEmpty())
                m_world.transferred.append(m_world.nextId++);
            body = m_world.users();
        } else if (r.script == kUsers && action == QLatin1String("Accept")) {
            if (acts && (m_world.waiting.removeAll(id) + m_world.transferred.removeAll(id)) > 0)
                m_world.online.append(id);
        } else if (r.script == kUsers && action == QLatin1String("Transfer")) {
            if (acts)
                m_world.online.removeAll(id);
        } else if (r.script == kVisitors && action.isEmpty()) {
            body = World::visitors();
        } else if (r.script == kChat) {
            if (acts && m_world.online.contains(id) && g.bounded(100) < 25)
                ++m_world.lines[id];
            body = m_world.chat(id, r.field(QStringLiteral("MESSAGE")).toInt());
        } else if (r.script == kSend) {
            if (acts)
                ++m_world.lines[id];
        } else if (r.script == kSession) {
            if (acts)
                m_world.online.removeAll(id);
        }

        switch (fault) {
        case Fault::Normal:
            return Reply::xml(body);
        case Fault::Slow:
            return Reply::xml(body).withDelay(30 + int(g.bounded(400)));
        case Fault::Reset:
            return g.bounded(2) ? Reply::resetMidBody(body) : Reply::dropConnection();
        case Fault::Silence:
            return Reply::neverAnswer();
        case Fault::Late:
            return Reply::held(Reply::xml(body));
        case Fault::Error:
            break;
        }
        return Reply::plain(500);
    }

    // The console's side of the wire ----------------------------------------------------------

    void observe(const ExchangeEvent &e) {
        if (e.kind == ExchangeEvent::Kind::Sent) {
            Sent s;
            s.script = QUrl(e.url).path().section(QLatin1Char('/'), -1);
            for (const auto &field : e.fields) {
                if (field.first == QLatin1String("ACTION"))
                    s.action = field.second.toString();
            }
            if (!signedIn() && s.script != kLogin)
                m_sentSignedOut << (s.script + QLatin1Char(' ') + s.action).trimmed();
            s.session = m_session;
            m_inFlight.insert(e.serial, s);
            return;
        }
        const Sent s = m_inFlight.take(e.serial);
        // A reply to an earlier sign-in tells nothing about this one.
        if (e.kind == ExchangeEvent::Kind::Result && s.script == kUsers &&
            kStatuses.contains(s.action) && s.session == m_session) {
            m_accepted = s.action;
        }
    }

    bool inFlight(const QString &script, const QString &action) const {
        for (const Sent &s : m_inFlight) {
            if (s.script == script && s.action == action)
                return true;
        }
        return false;
    }

    // The invariants ---------------------------------------------------------------------------

    static QList<ChatTimer *> allChatTimers() {
        ConvoloMobile *app = ConvoloMobile::instance();
        QList<ChatTimer *> all = app->findChildren<ChatTimer *>();
        for (ChatTimer *t : std::as_const(app->chatTimersDictionary())) {
            if (t && !all.contains(t))
                all << t;
        }
        return all;
    }

    QUrl pictureOf(const QString &status) const {
        ConvoloMobile *app = ConvoloMobile::instance();
        if (status == QLatin1String("Online"))
            return app->onlinePicture();
        if (status == QLatin1String("HIDDEN"))
            return app->invisiblePicture();
        if (status == QLatin1String("BRB"))
            return app->brbPicture();
        if (status == QLatin1String("Away"))
            return app->awayPicture();
        return app->offlinePicture();
    }

    static QString ancestorName(QQuickItem *item) {
        for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
            const QString name = p->objectName();
            if (name == QLatin1String("waitingRow") || name.startsWith(QLatin1String("callout_")))
                return name;
        }
        return {};
    }

    // What the busy indicators in sight claim that no request in flight backs.
    QStringList unbackedBusy() const {
        QStringList out;
        for (QQuickItem *busy : m_w->findVisible(QStringLiteral("busyIndicator"))) {
            const QString where = ancestorName(busy);
            if (where == QLatin1String("waitingRow") && !inFlight(kUsers, QStringLiteral("Accept")))
                out << QStringLiteral("a waiting row is busy, no accept under way");
            else if (where == QLatin1String("callout_TransferView") &&
                     !inFlight(kUsers, QStringLiteral("Transfer")))
                out << QStringLiteral("the transfer panel is busy, no transfer under way");
        }
        // After a refused sign-in its controls come back when the operator closes the notice.
        if (!m_w->findVisible(QStringLiteral("signInBusyIndicator")).isEmpty() &&
            !inFlight(kLogin, QString()) && ConvoloMobile::instance()->openCallouts().isEmpty())
            out << QStringLiteral("the sign-in screen is busy, no sign-in under way");
        return out;
    }

    QStringList broken() {
        QStringList out;
        ConvoloMobile *app = ConvoloMobile::instance();
        const QList<ChatTimer *> timers = allChatTimers();
        if (!signedIn()) {
            if (UsersManager::getInstance()->userTimer()->isRunning())
                out << QStringLiteral("signed out, the users timer runs");
            if (VisitorTrackingManager::getInstance()->visitorTrackingTimer()->isRunning())
                out << QStringLiteral("signed out, the visitors timer runs");
            for (ChatTimer *t : timers) {
                if (t->isRunning())
                    out << QStringLiteral("signed out, the timer of chat %1 runs")
                               .arg(qint64(t->chatSessionId()));
            }
            const QList<View *> stack = app->screenStack()->views();
            if (stack.isEmpty() || !qobject_cast<SignInView *>(stack.constFirst()))
                out << QStringLiteral("signed out, the bottom of the stack is %1")
                           .arg(stack.isEmpty()
                                    ? QStringLiteral("nothing")
                                    : QLatin1String(stack.constFirst()->metaObject()->className()));
        }
        if (!m_sentSignedOut.isEmpty())
            out << QStringLiteral("sent while signed out: ") +
                       m_sentSignedOut.join(QLatin1String(", "));
        m_sentSignedOut.clear();

        if (signedIn()) {
            // Every chat listed that the server still holds: one timer, running unless closed.
            const XMLList *online = app->onlineVisitorsXMLList();
            QSet<qint64> seen;
            for (int row = 0; row < online->count(); ++row) {
                const qint64 id = online->at(row).attribute(QStringLiteral("ID")).toLongLong();
                if (seen.contains(id) || !m_world.online.contains(id))
                    continue;
                seen.insert(id);
                ChatTimer *own = app->chatTimersDictionary().value(id);
                int running = 0;
                for (ChatTimer *t : timers)
                    running += qint64(t->chatSessionId()) == id && t->isRunning() ? 1 : 0;
                if (!own)
                    out << QStringLiteral("chat %1 is listed and has no timer").arg(id);
                else if (!own->isRunning() && !m_closed.contains(id))
                    out << QStringLiteral("chat %1 is listed and its timer is stopped").arg(id);
                if (running > 1)
                    out << QStringLiteral("chat %1 has %2 running timers").arg(id).arg(running);
            }

            // The status shown: the last accepted, or one still on its way.
            QSet<QString> allowed{m_accepted};
            for (const Sent &s : m_inFlight) {
                if (s.script == kUsers && kStatuses.contains(s.action) && s.session == m_session)
                    allowed.insert(s.action);
            }
            bool shownAllowed = false;
            for (const QString &status : allowed)
                shownAllowed = shownAllowed || app->agentStatusABIcon() == pictureOf(status);
            if (!shownAllowed)
                out << QStringLiteral("the status shown is %1, the server last accepted %2")
                           .arg(app->agentStatusABIcon().fileName(), m_accepted);
        }

        if (!scriptErrors().isEmpty())
            out << QStringLiteral("the window reported: ") +
                       scriptErrors().join(QLatin1String("; "));
        scriptErrors().clear();

        // A busy row or panel is given a moment: its request may just have ended.
        if (!unbackedBusy().isEmpty()) {
            if (!QTest::qWaitFor([this] { return unbackedBusy().isEmpty(); }, 1000))
                out << unbackedBusy();
        }
        return out;
    }

    // The operator -----------------------------------------------------------------------------

    // Whether an item can be touched now: in sight, enabled, and not under a modal panel.
    static bool touchable(QQuickItem *item) {
        if (!item->isVisible() || !item->isEnabled() || item->width() <= 0 || item->height() <= 0)
            return false;
        for (QQuickItem *p = item; p; p = p->parentItem()) {
            if (!p->isEnabled() || !p->isVisible())
                return false;
        }
        return true;
    }
    static bool inPanel(QQuickItem *item) {
        for (QQuickItem *p = item; p; p = p->parentItem()) {
            if (p->inherits("QQuickPopupItem"))
                return true;
        }
        return false;
    }

    // The controls this run touches, with how often.
    static int weightOf(const QString &name) {
        static const QHash<QString, int> weights = {
            {QStringLiteral("signInBtn"), 12},
            {QStringLiteral("sessionsBtn"), 6},
            {QStringLiteral("visitorsBtn"), 2},
            {QStringLiteral("agentsBtn"), 1},
            {QStringLiteral("onlineTabBtn"), 4},
            {QStringLiteral("waitingTabBtn"), 5},
            {QStringLiteral("transferredTabBtn"), 1},
            {QStringLiteral("acceptBtn"), 8},
            {QStringLiteral("chatBtn"), 6},
            {QStringLiteral("transferVisitorBtn"), 2},
            {QStringLiteral("okBtn"), 3},
            {QStringLiteral("cancelBtn"), 1},
            {QStringLiteral("closeBtn"), 4},
            {QStringLiteral("yesBtn"), 5},
            {QStringLiteral("noBtn"), 1},
            {QStringLiteral("chatToBeSentTxtInput"), 5},
            {QStringLiteral("terminateChatBtn"), 4},
            {QStringLiteral("closeChatBtn"), 1},
            {QStringLiteral("backBtn"), 4},
            {QStringLiteral("inviteBtn"), 1},
            {QStringLiteral("sendMessageBtn"), 1},
            {QStringLiteral("messageTextArea"), 3},
            {QStringLiteral("agentStatusCallOutBtn"), 3},
        };
        if (name.startsWith(QLatin1String("agentRow_")))
            return 2;
        return weights.value(name);
    }

    struct Choice {
        QString what;
        QQuickItem *item = nullptr;
        int weight = 0;
    };

    QList<Choice> choices() const {
        QList<Choice> out;
        const bool panelOpen = !ConvoloMobile::instance()->openCallouts().isEmpty();
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item->isVisible())
                return;
            const int w = weightOf(item->objectName());
            if (w > 0 && touchable(item) && (!panelOpen || inPanel(item)))
                out.append({item->objectName(), item, w});
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(m_w->window->contentItem());
        out.append({QStringLiteral("key Escape"), nullptr, 1});
        out.append({QStringLiteral("key Alt+Left"), nullptr, 1});
        out.append({QStringLiteral("wait"), nullptr, 1});
        if (m_lost) {
            out.append({QStringLiteral("network returns"), nullptr, 12});
        } else {
            out.append({QStringLiteral("network blip"), nullptr, 1});
            out.append({QStringLiteral("network lost"), nullptr, 1});
        }
        return out;
    }

    Choice pick(const QList<Choice> &list) {
        int total = 0;
        for (const Choice &c : list)
            total += c.weight;
        int roll = int(m_act.bounded(total));
        for (const Choice &c : list) {
            if (roll < c.weight)
                return c;
            roll -= c.weight;
        }
        return list.constLast();
    }

    void click(QQuickItem *item) {
        Window::bringIntoView(item);
        m_w->click(item);
    }

    void type(QQuickItem *field, const QString &text) {
        click(field);
        if (!QTest::qWaitFor([field] { return field->hasActiveFocus(); }, 500))
            return;
        typeText(m_w->window, text);
    }

    // Clicks the visible control of that name, if there is one.
    bool clickNamed(const QString &name) {
        for (QQuickItem *item : m_w->findVisible(name)) {
            if (touchable(item)) {
                click(item);
                return true;
            }
        }
        return false;
    }

    // Where the operator is after a step: the screen (or signed out) and the panels open.
    static QString where() {
        ConvoloMobile *app = ConvoloMobile::instance();
        QString text = signedIn() && app->activeView()
                           ? QLatin1String(app->activeView()->metaObject()->className())
                           : QStringLiteral("signed out");
        if (!signedIn() && app->activeView() && !qobject_cast<SignInView *>(app->activeView()))
            text += QStringLiteral(" on ") +
                    QLatin1String(app->activeView()->metaObject()->className());
        for (QObject *o : app->openCallouts()) {
            if (auto *host = qobject_cast<CustomCallout *>(o))
                text += QStringLiteral(" +") + host->firstViewClass();
        }
        return text;
    }

    // The reachability monitor of the sign-in, reporting as a running one does.
    static void report(bool reachable) {
        auto *monitor =
            dynamic_cast<SwitchableMonitor *>(ConvoloMobile::instance()->networkMonitor());
        if (monitor && monitor->isRunning())
            monitor->report(reachable);
    }
    // The server is out of reach: connections refused, and the monitor's checks fail (one
    // every 100 ms) until it is back.
    void networkGoes() {
        m_run->server.goAway();
        report(false);
        m_failingChecks.start();
    }
    void networkReturns() {
        m_failingChecks.stop();
        m_run->server.comeBack();
        report(true);
    }

    QString act(const Choice &c) {
        QString done = c.what;
        if (c.what == QLatin1String("key Escape")) {
            QTest::keyClick(m_w->window, Qt::Key_Escape);
        } else if (c.what == QLatin1String("key Alt+Left")) {
            QTest::keyClick(m_w->window, Qt::Key_Left, Qt::AltModifier);
        } else if (c.what == QLatin1String("wait")) {
            const int ms = 100 + int(m_act.bounded(500));
            done += QStringLiteral(" %1 ms").arg(ms);
            QTest::qWait(ms);
        } else if (c.what == QLatin1String("network blip")) {
            const int ms = 100 + int(m_act.bounded(1000));
            done += QStringLiteral(" %1 ms").arg(ms);
            networkGoes();
            QTest::qWait(ms);
            networkReturns();
        } else if (c.what == QLatin1String("network lost")) {
            m_lost = true;
            networkGoes();
        } else if (c.what == QLatin1String("network returns")) {
            m_lost = false;
            networkReturns();
        } else if (c.what == QLatin1String("chatToBeSentTxtInput")) {
            const QString line = QStringLiteral("hello %1").arg(m_step);
            type(c.item, line);
            done = QStringLiteral("type \"%1\"").arg(line);
            if (m_act.bounded(5) > 0 && clickNamed(QStringLiteral("sendChatBtn")))
                done += QStringLiteral(", sendChatBtn");
        } else if (c.what == QLatin1String("messageTextArea")) {
            type(c.item, QStringLiteral("welcome"));
            done = QStringLiteral("type a message");
            if (m_act.bounded(5) > 0 && clickNamed(QStringLiteral("sendBtn")))
                done += QStringLiteral(", sendBtn");
        } else if (c.what == QLatin1String("agentStatusCallOutBtn")) {
            static const QStringList buttons = {
                QStringLiteral("onlineBtn"),    QStringLiteral("onlineBtn"),
                QStringLiteral("invisibleBtn"), QStringLiteral("awayBtn"),
                QStringLiteral("brbBtn"),       QStringLiteral("offlineBtn")};
            const QString button = buttons.at(int(m_act.bounded(qsizetype(buttons.size()))));
            click(c.item);
            QQuickItem *entry = nullptr;
            const bool open = QTest::qWaitFor(
                [&] {
                    entry = m_w->findItem(button);
                    return entry && entry->isVisible() && Window::opened(entry);
                },
                1000);
            done = QStringLiteral("status menu, ") + button;
            if (open)
                click(entry);
            else
                done += QStringLiteral(" (menu did not open)");
            // A menu left open would stand in the way of the next step.
            if (QQuickItem *menu = m_w->findItem(QStringLiteral("agentStatusMenu"));
                menu && menu->isVisible())
                QTest::keyClick(m_w->window, Qt::Key_Escape);
        } else {
            if (c.what == QLatin1String("closeChatBtn")) {
                if (auto *chat = qobject_cast<ChatView *>(ConvoloMobile::instance()->activeView()))
                    m_closed.insert(qint64(chat->chatSessionId()));
            }
            click(c.item);
            // A chat opened again polls again.
            if (auto *chat = qobject_cast<ChatView *>(ConvoloMobile::instance()->activeView()))
                m_closed.remove(qint64(chat->chatSessionId()));
        }
        return done;
    }

    // Runs until nothing but what the server holds back on purpose is under way (or a while).
    void settle() {
        RecordingServer &server = m_run->server;
        const bool quiet = QTest::qWaitFor(
            [&] {
                const int parked = server.parkedCount();
                return server.pendingCount() == parked && m_inFlight.size() == parked;
            },
            3000);
        if (!quiet)
            note(QStringLiteral("    (still under way: %1 requests)").arg(m_inFlight.size()));
        m_w->settled();
        QTest::qWait(20);
    }

    // The whole trail, under the build tree, with what went wrong (if anything) at its end.
    void saveTrail(const QString &ending) const {
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/artefacts");
        QDir().mkpath(dir);
        QFile file(dir + QStringLiteral("/random_faults_%1.txt").arg(m_seed));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(m_wholeTrail.join(QLatin1Char('\n')).toUtf8() + '\n' + ending.toUtf8());
    }

    void fail(const QStringList &what) {
        QString text = QStringLiteral("seed %1, step %2 of %3: %4\nthe steps that led there "
                                      "(last ones):\n")
                           .arg(m_seed)
                           .arg(m_step)
                           .arg(m_steps)
                           .arg(what.join(QLatin1String("; ")));
        for (const QString &line : m_trail)
            text += line + QLatin1Char('\n');
        saveTrail(text);
        QFAIL(qPrintable(text));
    }

private slots:
    void initTestCase() {
        m_seed = envNumber("CONVOLO_RANDOM_SEED", 1);
        m_steps = int(envNumber("CONVOLO_RANDOM_STEPS", 200));
        m_keepGoing = envNumber("CONVOLO_RANDOM_KEEP_GOING", 0) != 0;
        qInfo("random faults: seed %u, %d steps", m_seed, m_steps);
    }

    // The case the random run found first, on its own: a sign-out replaces the visitors or the
    // agents screen while its rows are in sight, and the page fading out reads nothing from the
    // screen that is gone.
    void replacedListPageReadsNothing_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("row");
        QTest::newRow("visitors") << "visitorsBtn"
                                  << "visitorRow";
        QTest::newRow("agents") << "agentsBtn"
                                << "agentRow";
    }
    void replacedListPageReadsNothing() {
        QFETCH(QString, button);
        QFETCH(QString, row);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("TypeError|ReferenceError")));
        Run run;
        run.prepare([&](UserSettings *s) { fillIn(s, run.server); });
        run.server.setDefaultReply(kUsers, Reply::xml(World().users()));
        run.server.setDefaultReply(kVisitors, Reply::xml(World::visitors()));
        ConvoloMobile *app = run.start();
        Window w;
        QVERIFY(w.load());
        QVERIFY(run.signIn());
        QTRY_VERIFY(qobject_cast<DashboardView *>(app->activeView()));
        QVERIFY(w.settled());
        w.click(w.findItem(button));
        QTRY_VERIFY(!w.findVisible(row).isEmpty());
        QVERIFY(w.settled());

        app->offlineBtnClickHandler();
        QTRY_VERIFY(qobject_cast<SignInView *>(app->activeView()));
        QVERIFY(w.settled());
        QTest::qWait(100);
    }

    void invariantsHold() {
        m_act.seed(m_seed);
        Run run;
        m_run = &run;
        run.prepare([&](UserSettings *s) {
            fillIn(s, run.server);
            s->setAutoReconnectFlag(true);
            s->setSavePasswordFlag(false);
            s->setUserTimerInterval(400);
            s->setVisitorTrackingTimerInterval(700);
            s->setChatTimerInterval(500);
        });
        run.server.setResponder([this](const RecordingServer::Request &r) { return respond(r); });
        HttpReqHandler::setTransferTimeout(kTransferTimeoutMs);
        HttpReqHandler::setObserver([this](const ExchangeEvent &e) { observe(e); });
        ConvoloMobile *app = run.start();
        // A loss is three failed checks over 300 ms: blips of 100 ms to a second are either.
        app->setLossRule(300, 3);
        m_failingChecks.setInterval(100);
        connect(&m_failingChecks, &QTimer::timeout, this, [] { report(false); });
        scriptErrors().clear();
        s_previousHandler = qInstallMessageHandler(gatherScriptErrors);
        // Every sign-in is accepted as Online.
        connect(ConvoloManager::getInstance(), &ConvoloManager::operatorIdChanged, this, [this] {
            ++m_session;
            if (signedIn())
                m_accepted = QStringLiteral("Online");
        });
        FastAnimations fast;
        fast.install();
        Window w;
        m_w = &w;
        QVERIFY(w.load());
        QVERIFY(app->activeView());

        QElapsedTimer clock;
        clock.start();
        for (m_step = 1; m_step <= m_steps; ++m_step) {
            QElapsedTimer stepClock;
            stepClock.start();
            const Choice c = pick(choices());
            const QString done = act(c);
            const qint64 actMs = stepClock.elapsed();
            // What was held back comes now, after the operator has moved on.
            const int released = run.server.releaseHeld();
            note(QStringLiteral("#%1 %2 [%3]%4")
                     .arg(m_step)
                     .arg(done, where(),
                          released ? QStringLiteral(" (%1 late replies released)").arg(released)
                                   : QString()));
            settle();
            if (qEnvironmentVariableIsSet("CONVOLO_RANDOM_TIMING"))
                qInfo("step %d %s: act %lld ms, settle %lld ms", m_step, qPrintable(c.what), actMs,
                      stepClock.elapsed() - actMs);
            const QStringList wrong = broken();
            if (wrong.isEmpty())
                continue;
            if (!m_keepGoing) {
                fail(wrong);
                break;
            }
            for (const QString &w : wrong) {
                // The kind of fault: its words without the chat ids and counts.
                QString kind = w.section(QLatin1Char(':'), 0, 0);
                kind.replace(QRegularExpression(QStringLiteral("\\d+")), QStringLiteral("N"));
                if (!m_kindsBroken.contains(kind)) {
                    m_kindsBroken.insert(kind);
                    qWarning("seed %u, step %d: %s", m_seed, m_step, qPrintable(w));
                }
                note(QStringLiteral("    BROKEN: ") + w);
            }
        }
        qInfo("random faults: seed %u, %d steps in %lld ms", m_seed, m_step - 1, clock.elapsed());
        if (m_keepGoing && !m_kindsBroken.isEmpty())
            fail(QStringList(m_kindsBroken.begin(), m_kindsBroken.end()));
        else if (!QTest::currentTestFailed())
            saveTrail(QStringLiteral("all invariants held\n"));

        m_failingChecks.stop();
        qInstallMessageHandler(s_previousHandler);
        HttpReqHandler::setObserver({});
        HttpReqHandler::setTransferTimeout(30000);
        m_w = nullptr;
        m_run = nullptr;
    }

    void cleanupTestCase() {
        HttpReqHandler::setObserver({});
        TestEnv::resetSingletons();
    }
};

QTEST_MAIN(TestRandomFaults)
#include "tst_random_faults_keyring.moc"
