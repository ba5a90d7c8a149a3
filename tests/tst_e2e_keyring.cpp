// The whole console against the demo chat service: the real window offscreen, the real program
// on loopback, driven only by touching the controls as an operator would. The steps run in
// order on one signed-in run; a picture of every screen goes to artefacts/e2e/.

#include "SignInHarness.h"

#include "ChatView.h"
#include "ChatViewHistory.h"
#include "DashboardView.h"
#include "SessionsView.h"
#include "SettingsView.h"
#include "SignInView.h"
#include "VisitorsView.h"

#include <QProcess>

#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>

// References the statically linked QML module, so that the linker keeps it and its types are
// registered before the window loads its first QML.
Q_IMPORT_QML_PLUGIN(ConvoloPlugin)

using namespace harness;

namespace {
// Handed to the service on its command line and typed into the sign-in form, so both sides agree
// on it.
const QString kPassword = QStringLiteral("e2e-password");
// Fast enough that a colleague hands a chat over within seconds, slow enough that a visitor
// left alone (nudging after 90 simulated seconds, gone after 240) is still there after a chat
// poll or two of 10 s on a loaded machine.
const QString kSpeed = QStringLiteral("5");
const QString kSeed = QStringLiteral("7");
// These are upper limits, not delays: each wait ends as soon as its condition holds. Keep this one
// well above the time a visitor or colleague may take to act at the speed chosen above.
constexpr int kLong = 90000;   // what the shop needs, at most, to make something happen
constexpr int kServer = 20000; // a reply of the service, on a busy machine
constexpr int kPoll = 30000;   // a line to show: chat timers poll every 10 s

// Gives null when another kind of view is in front, so a call serves both as a check of which
// screen is active and as access to it.
template <typename V> V *active() {
    return qobject_cast<V *>(ConvoloMobile::instance()->activeView());
}
} // namespace

// Qt Test runs the private slots in the order they are declared, and each one starts on the screen
// the one before it left. The names of the two chats are handed on in members as well, so a slot
// cannot be moved, or run by itself, without the ones before it. Most steps are checked twice: on
// the screen, and in the log of the service, which tells that the action really arrived there.
class TestEndToEnd : public QObject {
    Q_OBJECT

    QProcess m_service;
    // The address as the service printed it, closing slash included. It is known only once the
    // service is listening.
    QString m_base;
    QByteArray m_log; // what happens in the shop, as the service prints it
    // Created before the window and released after it.
    std::unique_ptr<Run> m_run;
    std::unique_ptr<Window> m_w;
    // Raised before each use, so the first picture is number 01 and the files sort in the order of
    // the run.
    int m_picture = 0;
    QString m_waitingName; // the chat accepted from the queue
    QString m_transferredName;

    // The path is fixed when the test is built. An empty one makes initTestCase skip the whole
    // run.
    QString program() const {
#ifdef CONVOLO_DEMO_SERVER_PATH
        return QStringLiteral(CONVOLO_DEMO_SERVER_PATH);
#else
        return QString();
#endif
    }

    // Visible items only, panels in the overlay included.
    QQuickItem *find(const QString &name, QQuickItem *root = nullptr) const {
        // No root means the whole window. A root that is itself hidden gives null, as does a name
        // not found, so callers can poll this until the control shows.
        if (!root)
            root = m_w->window->contentItem();
        return root && root->isVisible() ? Window::search(root, name, true) : nullptr;
    }
    // Collects the items below the list whose object name contains "Row", parents before their
    // children. The match is case-sensitive, which keeps "rowLabel" out. A list that is not on
    // screen gives an empty result. The order is that of the child items, which need not be top to
    // bottom, and the pointers should be used at once, as a refresh of the list can replace its
    // rows.
    QList<QQuickItem *> rows(const QString &list) const {
        QList<QQuickItem *> out;
        QQuickItem *view = find(list);
        if (!view)
            return out;
        // A std::function rather than a plain lambda, because the walk has to call itself by name.
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            // Leaves out everything below a hidden item too.
            if (!item->isVisible())
                return;
            if (item->objectName().contains(QLatin1String("Row")))
                out << item;
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(view);
        return out;
    }
    // An empty string stands for a row without a visible label, which is why callers check the
    // name before they keep it.
    static QString label(QQuickItem *row) {
        QQuickItem *text = Window::search(row, QStringLiteral("rowLabel"), true);
        return text ? text->property("text").toString() : QString();
    }
    // Compares the whole label. With two rows of the same name the first one found wins. Null
    // means no such row at the moment, so it can be polled for a row to appear or to go.
    QQuickItem *rowOf(const QString &list, const QString &name) const {
        for (QQuickItem *row : rows(list)) {
            if (label(row) == name)
                return row;
        }
        return nullptr;
    }
    // Touches the named control once it shows and the screens have stopped moving.
    bool touch(const QString &name, QQuickItem *root = nullptr) {
        // Returns false instead of failing the test, so that the QVERIFY around the call reports
        // the step that went wrong.
        QQuickItem *item = nullptr;
        if (!QTest::qWaitFor([&] { return (item = find(name, root)) && item->isEnabled(); },
                             kServer))
            return false;
        if (!m_w->settled())
            return false;
        QTest::qWait(80);
        // Looked up again, because the item found before the wait may have been hidden or replaced
        // while the screens moved.
        item = find(name, root);
        if (!item)
            return false;
        m_w->click(item);
        return true;
    }
    // Without this check a row or panel that was not found would reach touch() as a null root, and
    // the search would go over the whole window and could press the same button in another row.
    bool touchIn(QQuickItem *root, const QString &name) {
        return root && touch(name, root);
    }
    // Replaces the content of a field. It returns nothing because QVERIFY leaves a function with a
    // bare return.
    void type(const QString &field, const QString &text, QQuickItem *root = nullptr) {
        QVERIFY(m_w->settled());
        QTest::qWait(80);
        QQuickItem *item = find(field, root);
        QVERIFY2(item, qPrintable(field));
        m_w->click(item);
        // Keys are sent to the window, which passes them to the item with focus. Typing earlier
        // would put the text somewhere else.
        QTRY_VERIFY2(item->hasActiveFocus(), qPrintable(field));
        // Select all and delete first: a "2" typed after a leftover "1" would otherwise read "12".
        QTest::keyClick(m_w->window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_w->window, Qt::Key_Backspace);
        typeText(m_w->window, text);
    }
    void picture(const QString &name) {
        QTest::qWait(400); // transitions and fades done
        const QString dir =
            QCoreApplication::applicationDirPath() + QStringLiteral("/artefacts/e2e");
        // initTestCase removes the directory, so the first picture creates it anew. The log
        // written at the end goes to the same place.
        QDir().mkpath(dir);
        // The counter is padded to two digits, so the first picture, "signin", becomes
        // 01-signin.png.
        const QString file =
            QStringLiteral("%1/%2-%3.png").arg(dir).arg(++m_picture, 2, 10, QChar('0')).arg(name);
        QVERIFY(m_w->window->grabWindow().save(file));
    }
    // What the operator can see now, each entry as "sender : body". Bubbles scrolled out of sight
    // may be missing, so use this to check that something is shown and lines() to count.
    QStringList history() const {
        QStringList lines;
        QQuickItem *area = find(QStringLiteral("chatHistoryTxtArea"));
        if (!area)
            return lines;
        // Each message in sight is a bubble: its sender and what it shows.
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item->isVisible())
                return;
            if (item->objectName() == QLatin1String("chatBubble"))
                lines << item->property("sender").toString() + QStringLiteral(" : ") +
                             item->property("body").toString();
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(area);
        return lines;
    }
    // Every line of the open chat, shown or scrolled away.
    QStringList lines() const {
        // Reads the model instead of the bubbles, so the count does not drop when the chat
        // scrolls. Empty while another view is active.
        QStringList out;
        ChatView *view = active<ChatView>();
        if (!view)
            return out;
        const QAbstractItemModel *model = view->chatHistory();
        for (int row = 0; row < model->rowCount(); ++row)
            out << model->data(model->index(row, 0), ChatViewHistory::LineRole).toString();
        return out;
    }
    // The start of a line written by the visitor, for use as a filter. It needs the name that
    // acceptWaitingChatAndTalk stores: with an empty name, " : " would match the lines of both
    // sides.
    QString visitorLine() const {
        return m_waitingName + QStringLiteral(" : ");
    }
    // Searches everything printed since the service started, so an old entry satisfies it as well
    // as a new one. A pattern must therefore fit only the event that is meant. New output is added
    // only while the event loop runs, so events still to come need a QTRY wait around this call.
    bool logged(const QString &pattern) const {
        return QRegularExpression(pattern).match(QString::fromUtf8(m_log)).hasMatch();
    }
    // Tests before each touch, so nothing is pressed when the screen is already the right one.
    // Four touches at most keep a wrong screen from looping for ever.
    void backTo(const std::function<bool()> &there) {
        for (int i = 0; i < 4 && !there(); ++i) {
            QVERIFY(touch(QStringLiteral("backBtn")));
            QVERIFY(m_w->settled());
        }
        QVERIFY(there());
    }

private slots:
    void initTestCase() {
        if (program().isEmpty())
            QSKIP("The demo chat service is not part of this build.");
        // Errors of the service go straight to the console of the test. Its standard output stays
        // readable here, as the log is built from it.
        m_service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        connect(&m_service, &QProcess::readyReadStandardOutput, this,
                [this] { m_log += m_service.readAllStandardOutput(); });
        // Port 0 leaves the choice of a free port to the system, so parallel runs do not collide.
        // The port really taken is read from the line the service prints.
        m_service.start(program(), {QStringLiteral("--port"), QStringLiteral("0"),
                                    QStringLiteral("--speed"), kSpeed, QStringLiteral("--seed"),
                                    kSeed, QStringLiteral("--password"), kPassword});
        QVERIFY2(m_service.waitForStarted(), qPrintable(m_service.errorString()));
        // The capture takes the whole URL, from the scheme to the slash after the port, and leaves
        // out the words before it.
        static const QRegularExpression listening(
            QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+/)"));
        QTRY_VERIFY_WITH_TIMEOUT(listening.match(QString::fromUtf8(m_log)).hasMatch(), kServer);
        m_base = listening.match(QString::fromUtf8(m_log)).captured(1);
        // Pictures of an earlier run would mix with the new ones. This comes after the service has
        // answered, so a failed start leaves the old pictures in place.
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/artefacts/e2e"))
            .removeRecursively();

        m_run = std::make_unique<Run>();
        m_run->prepare([](UserSettings *s) {
            // Quick polls, as an operator who set them so would have.
            s->setVisitorTrackingTimerInterval(1000);
            s->setUserTimerInterval(1000);
            s->setChatTimerInterval(1000);
        });
        // Fixes the language at the start. The settings step later picks the first entry of the
        // language list and expects the texts seen before, so this has to be the language of that
        // entry.
        ConvoloMobile::instance()->resManager()->setLocale(QStringLiteral("en_US"));
        m_run->start();
        m_w = std::make_unique<Window>();
        QVERIFY(m_w->load());
    }

    void cleanupTestCase() {
        // What the shop saw, beside the pictures.
        QFile log(QCoreApplication::applicationDirPath() +
                  QStringLiteral("/artefacts/e2e/demo-service.log"));
        // The directory exists once a picture has been taken. If the run stopped before that, the
        // file does not open and no log is written.
        if (log.open(QIODevice::WriteOnly))
            log.write(m_log);
        // Taken down in the reverse order of the set-up: the window first, then the run it showed,
        // then the singletons.
        m_w.reset();
        m_run.reset();
        TestEnv::resetSingletons();
        // Covers a service that never started as well as one that has already ended.
        if (m_service.state() == QProcess::NotRunning)
            return;
        // Asks the service to stop and gives it five seconds before it is killed.
        m_service.terminate();
        if (!m_service.waitForFinished(5000))
            m_service.kill();
    }

    void signIn() {
        QVERIFY(active<SignInView>());
        type(QStringLiteral("serverURLTextInput"), m_base);
        // No slash in front, because the base address typed above already ends with one.
        type(QStringLiteral("serverPathTextInput"), QStringLiteral("convolo/"));
        type(QStringLiteral("accountTextInput"), QStringLiteral("demo"));
        type(QStringLiteral("usernameTextInput"), QStringLiteral("demo"));
        type(QStringLiteral("passwordTextInput"), kPassword);
        picture(QStringLiteral("signin"));
        QVERIFY(touch(QStringLiteral("signInBtn")));
        QTRY_VERIFY_WITH_TIMEOUT(active<DashboardView>(), kServer);
        QTRY_VERIFY(find(QStringLiteral("agentStatusCallOutBtn")));
        // The dashboard shows that the console is signed in; this entry shows that the service
        // sees it so too.
        QTRY_VERIFY(logged(QStringLiteral("Demo Operator signs in")));
        picture(QStringLiteral("dashboard"));
    }

    void visitorsInviteAndMessage() {
        QVERIFY(touch(QStringLiteral("visitorsBtn")));
        QTRY_VERIFY(active<VisitorsView>());
        // The shop needs time to bring in its first visitor, hence the long limit.
        QTRY_VERIFY_WITH_TIMEOUT(!rows(QStringLiteral("visitorsList")).isEmpty(), kLong);
        picture(QStringLiteral("visitors"));

        QVERIFY(touchIn(rows(QStringLiteral("visitorsList")).first(), QStringLiteral("inviteBtn")));
        QTRY_VERIFY(!openPanels("InformationView").isEmpty());
        QCOMPARE(panelText(openPanels("InformationView").first()),
                 resource("LABEL_TITLE_INVITATION_SENT"));
        QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("invites visitor \\d+ to chat")), kServer);
        picture(QStringLiteral("visitors-invited"));
        QVERIFY(touch(QStringLiteral("closeBtn")));
        QTRY_VERIFY(openPanels("InformationView").isEmpty());

        // The rows are fetched again, as the list is polled and the earlier row may be gone. The
        // message may go to another visitor than the invitation did, so the patterns accept any
        // visitor number.
        QTRY_VERIFY(!rows(QStringLiteral("visitorsList")).isEmpty());
        QVERIFY(touchIn(rows(QStringLiteral("visitorsList")).first(),
                        QStringLiteral("sendMessageBtn")));
        QTRY_VERIFY(find(QStringLiteral("messageTextArea")));
        type(QStringLiteral("messageTextArea"), QStringLiteral("Free delivery today"));
        picture(QStringLiteral("visitors-message"));
        QVERIFY(touch(QStringLiteral("sendBtn")));
        QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("sends visitor \\d+ a message: Free "
                                                       "delivery today")),
                                 kServer);
        // The information panel may or may not be open at this point, so it is closed only if it
        // is there. The check after it wants no panel of any kind left.
        if (!openPanels("InformationView").isEmpty())
            QVERIFY(touch(QStringLiteral("closeBtn")));
        QTRY_VERIFY(openPanels().isEmpty());
        backTo([] { return active<DashboardView>() != nullptr; });
    }

    void acceptWaitingChatAndTalk() {
        QVERIFY(touch(QStringLiteral("sessionsBtn")));
        QTRY_VERIFY(active<SessionsView>());
        QVERIFY(touch(QStringLiteral("waitingTabBtn")));
        QTRY_VERIFY_WITH_TIMEOUT(!rows(QStringLiteral("waitingList")).isEmpty(), kLong);
        picture(QStringLiteral("sessions-waiting"));
        QQuickItem *row = rows(QStringLiteral("waitingList")).first();
        // Read before accepting, because the row leaves the waiting list afterwards. The steps up
        // to terminateChat find the chat by this name.
        m_waitingName = label(row);
        QVERIFY(!m_waitingName.isEmpty());
        QVERIFY(touchIn(row, QStringLiteral("acceptBtn")));
        // The name is escaped, so that a dot or bracket in it is matched as itself.
        QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("\\(%1\\) is accepted by Demo Operator")
                                            .arg(QRegularExpression::escape(m_waitingName))),
                                 kServer);

        QVERIFY(touch(QStringLiteral("onlineTabBtn")));
        QTRY_VERIFY_WITH_TIMEOUT(rowOf(QStringLiteral("onlineUsersList"), m_waitingName), kServer);
        picture(QStringLiteral("sessions-online"));
        QVERIFY(touchIn(rowOf(QStringLiteral("onlineUsersList"), m_waitingName),
                        QStringLiteral("chatBtn")));
        QTRY_VERIFY(active<ChatView>());
        QCOMPARE(active<ChatView>()->viewTitle(), m_waitingName);
        // The please-wait panel stays until the conversation has come in.
        QTRY_VERIFY_WITH_TIMEOUT(openPanels().isEmpty(), kServer);
        // The visitor's question is there.
        QTRY_VERIFY_WITH_TIMEOUT(!history().filter(visitorLine()).isEmpty(), kPoll);

        // Counted before the question is sent, so that the answer is told from what the visitor
        // wrote earlier: with one line heard, the answer makes it two.
        const qsizetype heard = lines().filter(visitorLine()).size();
        type(QStringLiteral("chatToBeSentTxtInput"), QStringLiteral("Hello, how can I help?"));
        QTest::keyClick(m_w->window, Qt::Key_Return);
        // The colon belongs to the separator between sender and body, so the text is matched at
        // the start of a message, whoever is named as its sender.
        QTRY_VERIFY_WITH_TIMEOUT(
            !history().filter(QStringLiteral(": Hello, how can I help?")).isEmpty(), kPoll);
        // And the answer.
        QTRY_VERIFY_WITH_TIMEOUT(lines().filter(visitorLine()).size() > heard, kLong);
        picture(QStringLiteral("chat"));
    }

    // Each time the visitor's browser shows what was sent, and the visitor says so: waiting for
    // that leaves the visitor free to answer the next question.
    void pushPageAndSendLink() {
        QVERIFY(active<ChatView>());
        qsizetype heard = lines().filter(visitorLine()).size();
        QVERIFY(touch(QStringLiteral("pushBtn")));
        QTRY_VERIFY(find(QStringLiteral("PushPageViewPanel")));
        // The push and the link panel both have a field of this name, so the search is confined to
        // the panel that is open.
        type(QStringLiteral("linkURLTxtInput"),
             QStringLiteral("https://shop.example.com/bikes/city"),
             find(QStringLiteral("PushPageViewPanel")));
        picture(QStringLiteral("chat-push-page"));
        QVERIFY(touchIn(find(QStringLiteral("PushPageViewPanel")), QStringLiteral("okBtn")));
        QTRY_VERIFY(!find(QStringLiteral("PushPageViewPanel")));
        QTRY_VERIFY_WITH_TIMEOUT(
            !history().filter(QStringLiteral("https://shop.example.com/bikes/city")).isEmpty(),
            kPoll);
        // The visitor's browser opened it.
        QTRY_VERIFY_WITH_TIMEOUT(lines().filter(visitorLine()).size() > heard, kLong);
        // Indexes count from zero, so the old count is the index of the first new line: with two
        // lines heard before, at(2) is the third.
        const QString noticed = lines().filter(visitorLine()).at(heard);
        QVERIFY2(noticed.contains(QStringLiteral("\"City and e-bikes\"")), qPrintable(noticed));

        // Counted again, since the visitor's remark on the pushed page has come in by now.
        heard = lines().filter(visitorLine()).size();
        QVERIFY(touch(QStringLiteral("sendLinkBtn")));
        QTRY_VERIFY(find(QStringLiteral("SendLinkViewPanel")));
        QQuickItem *panel = find(QStringLiteral("SendLinkViewPanel"));
        type(QStringLiteral("linkURLTxtInput"),
             QStringLiteral("https://shop.example.com/bikes/road"), panel);
        type(QStringLiteral("linkDescTxtInput"), QStringLiteral("Our sale"), panel);
        picture(QStringLiteral("chat-send-link"));
        QVERIFY(touchIn(panel, QStringLiteral("okBtn")));
        QTRY_VERIFY(!find(QStringLiteral("SendLinkViewPanel")));
        // Shown as its text, never as markup.
        QTRY_VERIFY_WITH_TIMEOUT(!history().filter(QStringLiteral(": Our sale")).isEmpty(), kPoll);
        // Checked only after the text has shown, as an empty history would pass too.
        QVERIFY(history().filter(QStringLiteral("<a href")).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(lines().filter(visitorLine()).size() > heard, kLong);
        picture(QStringLiteral("chat-after-link"));

        // A question, and away from the chat at once: the answer comes to the list.
        type(QStringLiteral("chatToBeSentTxtInput"), QStringLiteral("Anything else?"));
        QTest::keyClick(m_w->window, Qt::Key_Return);
        // Leaves without waiting for the question to show. terminateChat looks for it when the
        // chat is opened again.
        QVERIFY(touch(QStringLiteral("backBtn")));
        QTRY_VERIFY(active<SessionsView>());
    }

    // The visitor of the chat not on screen writes (the answer; should that have come while the
    // chat was still shown, the nudge after a silence): the row and the title bar say so.
    void newMessageMarker() {
        QVERIFY(active<SessionsView>());
        QVERIFY(touch(QStringLiteral("onlineTabBtn")));
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("newMsgArrivedMsgImg"),
                                      rowOf(QStringLiteral("onlineUsersList"), m_waitingName)),
                                 kLong);
        // The marker in the title bar has its own name and is looked up in the whole window,
        // unlike the one in the row.
        QTRY_VERIFY(find(QStringLiteral("newMsgArrivedImg")));
        picture(QStringLiteral("sessions-new-message"));
    }

    void terminateChat() {
        QVERIFY(touchIn(rowOf(QStringLiteral("onlineUsersList"), m_waitingName),
                        QStringLiteral("chatBtn")));
        QTRY_VERIFY(active<ChatView>());
        QTRY_VERIFY_WITH_TIMEOUT(openPanels().isEmpty(), kServer);
        // Reading the chat clears its marker; the question sent on the way out is there.
        QTRY_VERIFY(!find(QStringLiteral("newMsgArrivedImg")));
        QTRY_VERIFY_WITH_TIMEOUT(!lines().filter(QStringLiteral(": Anything else?")).isEmpty(),
                                 kPoll);
        QVERIFY(touch(QStringLiteral("terminateChatBtn")));
        QTRY_VERIFY(find(QStringLiteral("TerminateChatConfirmationViewPanel")));
        picture(QStringLiteral("chat-terminate"));
        QVERIFY(touchIn(find(QStringLiteral("TerminateChatConfirmationViewPanel")),
                        QStringLiteral("yesBtn")));
        // The end of the chat is followed in three places: the console goes back to the sessions,
        // the service logs it, and the row leaves the online list.
        QTRY_VERIFY_WITH_TIMEOUT(active<SessionsView>(), kServer);
        QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("ends: Demo Operator has ended the chat")),
                                 kServer);
        QTRY_VERIFY_WITH_TIMEOUT(!rowOf(QStringLiteral("onlineUsersList"), m_waitingName), kServer);
    }

    void acceptTransferredChat() {
        QVERIFY(touch(QStringLiteral("transferredTabBtn")));
        // This chat depends on a colleague handing one over, which the test cannot bring about
        // itself, hence the long limit.
        QTRY_VERIFY_WITH_TIMEOUT(!rows(QStringLiteral("transferredVisitorsList")).isEmpty(), kLong);
        picture(QStringLiteral("sessions-transferred"));
        QQuickItem *row = rows(QStringLiteral("transferredVisitorsList")).first();
        // Kept for the next step, which passes this same chat on.
        m_transferredName = label(row);
        QVERIFY(!m_transferredName.isEmpty());
        QVERIFY(touchIn(row, QStringLiteral("acceptBtn")));
        QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("\\(%1\\) is accepted by Demo Operator")
                                            .arg(QRegularExpression::escape(m_transferredName))),
                                 kServer);
        QVERIFY(touch(QStringLiteral("onlineTabBtn")));
        QTRY_VERIFY_WITH_TIMEOUT(rowOf(QStringLiteral("onlineUsersList"), m_transferredName),
                                 kServer);
    }

    void transferChatToColleague() {
        QQuickItem *row = rowOf(QStringLiteral("onlineUsersList"), m_transferredName);
        QVERIFY(row);
        QVERIFY(touchIn(row, QStringLiteral("transferVisitorBtn")));
        QTRY_VERIFY(find(QStringLiteral("TransferViewPanel")));
        QQuickItem *panel = find(QStringLiteral("TransferViewPanel"));
        // The panel can open before its agents have been fetched, so the row gets the time of a
        // server reply.
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("agentRow_1"), panel), kServer);
        QVERIFY(touchIn(panel, QStringLiteral("agentRow_1")));
        // Read while the panel is still open, as it is gone once the transfer is through, and the
        // name is needed for the log.
        const QString colleague =
            find(QStringLiteral("agentRow_1"), panel)->property("text").toString();
        QVERIFY(!colleague.isEmpty());
        picture(QStringLiteral("sessions-transfer"));
        QVERIFY(touchIn(panel, QStringLiteral("okBtn")));
        QTRY_VERIFY_WITH_TIMEOUT(
            logged(QStringLiteral("\\(%1\\) is transferred by Demo Operator to %2")
                       .arg(QRegularExpression::escape(m_transferredName),
                            QRegularExpression::escape(colleague))),
            kServer);
        QTRY_VERIFY_WITH_TIMEOUT(!find(QStringLiteral("TransferViewPanel")), kServer);
        QTRY_VERIFY_WITH_TIMEOUT(!rowOf(QStringLiteral("onlineUsersList"), m_transferredName),
                                 kServer);

        backTo([] { return active<DashboardView>() != nullptr; });
    }

    void agents() {
        QVERIFY(touch(QStringLiteral("agentsBtn")));
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("agentRow")), kServer);
        picture(QStringLiteral("agents"));
        backTo([] { return active<DashboardView>() != nullptr; });
    }

    void settingsIntervalAndLanguage() {
        QVERIFY(touch(QStringLiteral("settingsBtn")));
        QTRY_VERIFY(active<SettingsView>());
        type(QStringLiteral("chatIntervalInput"), QStringLiteral("2"));
        QVERIFY(touch(QStringLiteral("saveConfigBtn")));
        // The field takes seconds and the setting holds milliseconds, so 2 becomes 2000.
        QTRY_COMPARE(ConvoloManager::userSettings()->chatTimerInterval(), 2000u);
        QVERIFY(!find(QStringLiteral("chatIntervalError")));
        picture(QStringLiteral("settings-refresh"));

        QVERIFY(touch(QStringLiteral("alertTabBtn")));
        QTRY_VERIFY(find(QStringLiteral("spinnerList")));
        // The text of this tab serves as the probe for the language: it must change with the first
        // pick and come back with the second.
        const QString before = find(QStringLiteral("alertTabBtn"))->property("text").toString();
        // Chooses an entry by its position. Four Ups reach the top from any of the first five
        // entries, and further Ups at the top change nothing; the Downs then count from there. So
        // pick(2) ends on index 2 wherever it began. A longer list with a later entry selected
        // would need more Ups.
        const auto pick = [this](int downs) {
            QVERIFY(touch(QStringLiteral("spinnerList")));
            QTest::qWait(300);
            for (int i = 0; i < 4; ++i)
                QTest::keyClick(m_w->window, Qt::Key_Up);
            for (int i = 0; i < downs; ++i)
                QTest::keyClick(m_w->window, Qt::Key_Down);
            QTest::keyClick(m_w->window, Qt::Key_Return);
            QTRY_COMPARE(find(QStringLiteral("spinnerList"))->property("currentIndex").toInt(),
                         downs);
            QVERIFY(touch(QStringLiteral("saveConfigBtn")));
        };
        pick(2);
        // The language changes only after saving, and the wait gives the texts time to follow.
        QTRY_VERIFY(find(QStringLiteral("alertTabBtn"))->property("text").toString() != before);
        QCOMPARE(ConvoloManager::userSettings()->selectedLanguageCode(), QStringLiteral("pt"));
        picture(QStringLiteral("settings-alert-language"));
        // And back to the first language for the rest of the run.
        pick(0);
        QTRY_COMPARE(find(QStringLiteral("alertTabBtn"))->property("text").toString(), before);
        backTo([] { return active<DashboardView>() != nullptr; });
    }

    void awayAndBackOnline() {
        ConvoloMobile *app = ConvoloMobile::instance();
        QVERIFY(touch(QStringLiteral("agentStatusCallOutBtn")));
        QTRY_VERIFY(find(QStringLiteral("awayBtn")));
        QVERIFY(Window::opened(find(QStringLiteral("awayBtn"))));
        picture(QStringLiteral("status-menu"));
        QVERIFY(touch(QStringLiteral("awayBtn")));
        QTRY_COMPARE(find(QStringLiteral("agentStatusImg"))->property("source").toUrl(),
                     app->awayAgentABLowResIcon);
        // The icon shows the state in the console; the log shows that the service was told of it.
        QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("Demo Operator is now Away")), kServer);
        QTRY_VERIFY(!find(QStringLiteral("awayBtn")));

        QVERIFY(touch(QStringLiteral("agentStatusCallOutBtn")));
        QTRY_VERIFY(find(QStringLiteral("onlineBtn")));
        QVERIFY(Window::opened(find(QStringLiteral("onlineBtn"))));
        QVERIFY(touch(QStringLiteral("onlineBtn")));
        QTRY_COMPARE(find(QStringLiteral("agentStatusImg"))->property("source").toUrl(),
                     app->onlineAgentABLowResIcon);
        // Online has to come after Away, so an earlier Online entry in the log does not count. The
        // group with \\n is needed because a dot does not match a line break, and the two entries
        // are on different lines.
        QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("Demo Operator is now Away(.|\\n)*"
                                                       "Demo Operator is now Online")),
                                 kServer);
        QTRY_VERIFY(!find(QStringLiteral("onlineBtn")));
    }

    void about() {
        QVERIFY(touch(QStringLiteral("aboutUsBtn")));
        QTRY_VERIFY(find(QStringLiteral("aboutNameLabel")));
        picture(QStringLiteral("about"));
        backTo([] { return active<DashboardView>() != nullptr; });
    }

    void signOut() {
        QVERIFY(touch(QStringLiteral("exitBtn")));
        QTRY_VERIFY_WITH_TIMEOUT(active<SignInView>(), kServer);
        QTRY_VERIFY(find(QStringLiteral("signInBtn")));
        // Being back at the sign-in form is not enough: the service must also have seen the
        // operator leave.
        QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("Demo Operator is now Offline")), kServer);
        picture(QStringLiteral("signed-out"));
    }
};

// Supplies main(), which creates the application object and runs the slots. The moc output is
// included below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestEndToEnd)
#include "tst_e2e_keyring.moc"
