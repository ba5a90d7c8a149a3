#include "ActionFaults.h"
#include "ChatOutbox.h"
#include "ChatView.h"
#include "ChatViewHistory.h"
#include "ChatsFixture.h"
#include "Constants.h"
#include "ConvoloManager.h"
#include "DashboardView.h"
#include "HttpReqHandler.h"
#include "HttpRespHandlers.h"
#include "MessageViews.h"
#include "ResourceManager.h"
#include "ScreenStack.h"
#include "ScreenWindow.h"
#include "SessionsView.h"
#include "UserTimer.h"
#include "VisitorsView.h"
#include "XMLList.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ConvoloPlugin)

// The operator's actions in the real window when the server fails them: each failure puts its
// control back, says so in plain words, and leaves the chat polled; a chat line not sent is
// kept and goes out by itself once the server answers again. And the panels across Back.
class TestActionJourneys : public QObject {
    Q_OBJECT
    ChatsFixture f;
    ScreenWindow m_screen;
    int m_outstanding = 0; // requests sent and not ended

    enum class Fault { Status500, Reset, NoAnswer };

    QQuickItem *find(const QString &name, QQuickItem *root = nullptr) const {
        return m_screen.item(name, root);
    }
    QList<QQuickItem *> findAll(const QString &name, QQuickItem *root = nullptr) const {
        return m_screen.items(name, root);
    }
    QQuickItem *rowOf(const QString &list, const QString &label) const {
        return m_screen.rowOf(list, label);
    }
    bool click(QQuickItem *item) { return m_screen.click(item); }
    bool clickNamed(const QString &name, QQuickItem *root = nullptr) {
        return m_screen.clickNamed(name, root);
    }
    void type(const QString &input, const QString &text, QQuickItem *root = nullptr) {
        QVERIFY(m_screen.typeInto(input, text, root));
    }
    // The text of the notice panel on top, empty when none is open.
    QString noticeText() const {
        const auto hosts = f.app()->openCallouts();
        for (auto it = hosts.crbegin(); it != hosts.crend(); ++it) {
            auto *host = qobject_cast<CustomCallout *>(*it);
            if (auto *notice =
                    host ? qobject_cast<InformationView *>(host->contentView()) : nullptr)
                return notice->text();
        }
        return QString();
    }
    // Closes the notice on top with its button.
    bool closeNotice() {
        QList<QQuickItem *> buttons;
        if (!QTest::qWaitFor(
                [&] { return !(buttons = findAll(QStringLiteral("closeBtn"))).isEmpty(); }, 3000))
            return false;
        QTest::qWait(300); // the panel's opening
        return click(buttons.constLast());
    }
    static RecordingServer::Reply faulty(Fault fault) {
        switch (fault) {
        case Fault::Status500:
            return RecordingServer::Reply::plain(500);
        case Fault::Reset:
            return RecordingServer::Reply::dropConnection();
        case Fault::NoAnswer:
            return RecordingServer::Reply::neverAnswer();
        }
        return {};
    }
    static void addFaults() {
        QTest::addColumn<Fault>("fault");
        QTest::newRow("500") << Fault::Status500;
        QTest::newRow("reset") << Fault::Reset;
        QTest::newRow("no answer until the time-out") << Fault::NoAnswer;
    }
    QByteArray users(const QStringList &online, const QStringList &pending = {},
                     const QStringList &staff = {"42:Ann", "9:Joe"}) const {
        return f.usersXml(online, pending, {}, staff);
    }
    // The sessions screen on the Online tab, the server listing `body`.
    void openSessions(const QByteArray &body) {
        f.server->setDefaultReply(QStringLiteral("users.php"), RecordingServer::Reply::xml(body));
        QVERIFY(clickNamed(QStringLiteral("sessionsBtn")));
        QTRY_VERIFY(qobject_cast<SessionsView *>(f.app()->activeView()));
        QVERIFY(f.server->waitForRequest(QStringLiteral("users.php")));
        QTRY_VERIFY(f.online()->count() > 0);
    }
    // Bob's chat screen, open and past its please-wait panel.
    ChatView *openBobsChat() {
        openSessions(users({"12:Bob"}));
        if (QTest::currentTestFailed())
            return nullptr;
        QQuickItem *row = nullptr;
        if (!QTest::qWaitFor(
                [&] { return (row = rowOf(QStringLiteral("onlineUsersList"), "Bob")) != nullptr; },
                3000))
            return nullptr;
        if (!clickNamed(QStringLiteral("chatBtn"), row))
            return nullptr;
        ChatView *chat = nullptr;
        if (!QTest::qWaitFor(
                [&] { return (chat = qobject_cast<ChatView *>(f.app()->activeView())) != nullptr; },
                3000))
            return nullptr;
        // The please-wait panel closes a moment after the first reply.
        if (!QTest::qWaitFor([this] { return f.app()->openCallouts().isEmpty(); }, 6000))
            return nullptr;
        return chat;
    }
    QStringList sentLines(int from = 0) const {
        QStringList out;
        const auto all = f.server->requests(QStringLiteral("send.php"));
        for (qsizetype i = from; i < all.size(); ++i)
            out << all.at(i).field(QStringLiteral("MESSAGE"));
        return out;
    }
    // The lines the chat screen shows below the history: "text|state".
    QStringList outboxShown() const {
        QStringList out;
        for (QQuickItem *line : findAll(QStringLiteral("outboxLine")))
            out << find(QStringLiteral("outboxText"), line)->property("text").toString() + '|' +
                       find(QStringLiteral("outboxState"), line)->property("text").toString();
        return out;
    }
    static QString text(const char *id) { return qtTrId(id); }
    QQuickItem *outboxLine(const QString &text) const {
        for (QQuickItem *line : findAll(QStringLiteral("outboxLine"))) {
            if (find(QStringLiteral("outboxText"), line)->property("text").toString() == text)
                return line;
        }
        return nullptr;
    }

private slots:
    void init() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("TypeError|ReferenceError")));
        f.setUp();
        m_outstanding = 0;
        HttpReqHandler::setObserver([this](const ExchangeEvent &event) {
            m_outstanding += event.kind == ExchangeEvent::Kind::Sent ? 1 : -1;
        });
        // A request that gets no answer ends a second later, as it would after the real
        // time-out.
        HttpReqHandler::setTransferTimeout(1000);
        ChatOutbox::setRetryDelays(3000, 60000);
        f.server->setDefaultReply(QStringLiteral("chat.php"),
                                  RecordingServer::Reply::xml(f.chatXml("12", "0")));
        f.app()->resManager()->setLocale(QStringLiteral("en_US"));
        f.app()->screenStack()->push(new DashboardView);
        QVERIFY(m_screen.load());
    }
    void cleanup() {
        // Every request ends before the next case, so no late outcome reaches it.
        f.server.reset();
        QTRY_COMPARE(m_outstanding, 0);
        HttpReqHandler::setObserver({});
        HttpReqHandler::setTransferTimeout(30000);
        m_screen.unload();
        f.tearDown();
    }

    // Accept that the server fails: the row is Accept again, the operator is told, and the
    // request stays waiting; the next Accept takes it.
    void failedAccept_data() { addFaults(); }
    void failedAccept() {
        QFETCH(Fault, fault);
        openSessions(users({"12:Bob"}, {"21:Kim"}));
        QVERIFY(clickNamed(QStringLiteral("waitingTabBtn")));
        QTRY_VERIFY(rowOf(QStringLiteral("waitingList"), QStringLiteral("Kim")));
        f.server->setDefaultReply(QStringLiteral("users.php"), faulty(fault));
        const int before = f.server->requestCount(QStringLiteral("users.php"));
        QVERIFY(clickNamed(QStringLiteral("acceptBtn"),
                           rowOf(QStringLiteral("waitingList"), QStringLiteral("Kim"))));
        QVERIFY(f.server->waitForRequest(QStringLiteral("users.php"), before + 1));
        if (fault == Fault::NoAnswer)
            QTRY_VERIFY(find(QStringLiteral("busyIndicator"),
                             rowOf(QStringLiteral("waitingList"), QStringLiteral("Kim"))));
        QTRY_COMPARE_WITH_TIMEOUT(noticeText(), ActionFaults::acceptFailed(QStringLiteral("Kim")),
                                  5000);
        QQuickItem *row = rowOf(QStringLiteral("waitingList"), QStringLiteral("Kim"));
        QVERIFY(row);
        QVERIFY(find(QStringLiteral("acceptBtn"), row));
        QVERIFY(!find(QStringLiteral("busyIndicator"), row));
        QVERIFY(!f.timers().contains(21));
        QVERIFY(closeNotice());

        // The server is back: Accept takes the chat.
        f.server->setDefaultReply(QStringLiteral("users.php"),
                                  RecordingServer::Reply::xml(users({"12:Bob", "21:Kim"})));
        QTRY_VERIFY(f.app()->openCallouts().isEmpty());
        QVERIFY(clickNamed(QStringLiteral("acceptBtn"),
                           rowOf(QStringLiteral("waitingList"), QStringLiteral("Kim"))));
        QTRY_VERIFY(f.timers().contains(21));
        QTRY_VERIFY(!rowOf(QStringLiteral("waitingList"), QStringLiteral("Kim")));
        QVERIFY(noticeText().isEmpty());
    }

    // End chat that the server fails: the chat screen stays, End chat is back, the operator is
    // told, and the chat is still polled; once the server answers, End chat ends it.
    void failedEnd_data() { addFaults(); }
    void failedEnd() {
        QFETCH(Fault, fault);
        ChatView *chat = openBobsChat();
        QVERIFY(chat);
        const QPointer<ChatView> screen(chat);
        f.server->setDefaultReply(QStringLiteral("session.php"), faulty(fault));
        QVERIFY(clickNamed(QStringLiteral("terminateChatBtn")));
        QVERIFY(clickNamed(QStringLiteral("yesBtn"),
                           find(QStringLiteral("TerminateChatConfirmationViewPanel"))));
        QVERIFY(f.server->waitForRequest(QStringLiteral("session.php")));
        QTRY_COMPARE_WITH_TIMEOUT(noticeText(), ActionFaults::endChatFailed(QStringLiteral("Bob")),
                                  5000);
        QCOMPARE(f.app()->activeView(), chat);
        QVERIFY(find(QStringLiteral("terminateChatBtn"))->isEnabled());
        QVERIFY(!f.app()->endedChats().contains(12));
        ChatTimer *timer = f.timers().value(12);
        QVERIFY(timer && timer->isRunning());
        QVERIFY(closeNotice());

        // Still polled, on the screen and after Back in the background.
        const int polls = f.chatPolls(QStringLiteral("12")).size();
        timer->setTickInterval(200);
        QVERIFY(f.waitForChatPoll(QStringLiteral("12"), polls + 1));
        QVERIFY(clickNamed(QStringLiteral("backBtn")));
        QTRY_VERIFY(qobject_cast<SessionsView *>(f.app()->activeView()));
        QVERIFY(f.waitForChatPoll(QStringLiteral("12"), polls + 3));
        f.usersReply(users({"12:Bob"}));
        QCOMPARE(f.timers().value(12), timer);

        // The server answers: End chat ends it.
        f.server->setDefaultReply(QStringLiteral("session.php"),
                                  RecordingServer::Reply::xml("<ok/>"));
        QTRY_VERIFY(screen.isNull());
        QVERIFY(clickNamed(QStringLiteral("chatBtn"),
                           rowOf(QStringLiteral("onlineUsersList"), QStringLiteral("Bob"))));
        QTRY_VERIFY(qobject_cast<ChatView *>(f.app()->activeView()));
        QTRY_VERIFY_WITH_TIMEOUT(f.app()->openCallouts().isEmpty(), 6000);
        QVERIFY(clickNamed(QStringLiteral("terminateChatBtn")));
        QVERIFY(clickNamed(QStringLiteral("yesBtn"),
                           find(QStringLiteral("TerminateChatConfirmationViewPanel"))));
        QTRY_VERIFY(qobject_cast<SessionsView *>(f.app()->activeView()));
        QVERIFY(!f.timers().contains(12));
        QVERIFY(f.app()->endedChats().contains(12));
        QVERIFY(noticeText().isEmpty());
    }

    // Lines the server does not take are kept, marked not sent; once the server answers
    // again they go out by themselves, in order. By hand, a line is sent again or discarded.
    void failedSend_data() { addFaults(); }
    void failedSend() {
        QFETCH(Fault, fault);
        ChatView *chat = openBobsChat();
        QVERIFY(chat);
        ChatTimer *timer = f.timers().value(12);
        QVERIFY(timer);
        // The server stops answering, polls included.
        f.server->setDefaultReply(QStringLiteral("send.php"), faulty(fault));
        f.server->setDefaultReply(QStringLiteral("chat.php"), faulty(fault));
        type(QStringLiteral("chatToBeSentTxtInput"), QStringLiteral("first line"));
        QTest::keyClick(m_screen.window(), Qt::Key_Return);
        type(QStringLiteral("chatToBeSentTxtInput"), QStringLiteral("second line"));
        QTest::keyClick(m_screen.window(), Qt::Key_Return);
        const QString notSent = text("CHAT_LINE_NOT_SENT");
        QTRY_COMPARE_WITH_TIMEOUT(
            outboxShown(), (QStringList{"first line|" + notSent, "second line|" + notSent}), 5000);
        QCOMPARE(find(QStringLiteral("chatToBeSentTxtInput"))->property("text").toString(),
                 QString());
        QVERIFY(find(QStringLiteral("retryBtn"), outboxLine(QStringLiteral("first line"))));
        QVERIFY(find(QStringLiteral("discardBtn"), outboxLine(QStringLiteral("first line"))));
        // Tell nothing more than the mark: no panel for every line.
        QVERIFY(noticeText().isEmpty());

        // The server answers again: both go out by themselves, in order, then leave the outbox
        // once a poll has brought them into the history.
        QTRY_COMPARE(m_outstanding, 0);
        const int before = f.server->requestCount(QStringLiteral("send.php"));
        f.server->setDefaultReply(QStringLiteral("send.php"), RecordingServer::Reply::xml("<ok/>"));
        f.server->setDefaultReply(QStringLiteral("chat.php"),
                                  RecordingServer::Reply::xml(f.chatXml(
                                      "12", "9", {"Ann||first line", "Ann||second line"})));
        timer->setTickInterval(300);
        QTRY_COMPARE_WITH_TIMEOUT(sentLines(before), (QStringList{"first line", "second line"}),
                                  8000);
        QTRY_COMPARE_WITH_TIMEOUT(outboxShown(), QStringList(), 5000);
        QTRY_VERIFY(chat->chatHistory()->text().contains(QStringLiteral("Ann : second line")));

        // Down again: one line is discarded by hand and never sent, the other sent by hand
        // (nothing tries by itself meanwhile).
        ChatOutbox::setRetryDelays(60000, 60000);
        timer->stopTimer();
        QTRY_COMPARE(m_outstanding, 0);
        f.server->setDefaultReply(QStringLiteral("send.php"), faulty(fault));
        type(QStringLiteral("chatToBeSentTxtInput"), QStringLiteral("oops"));
        QTest::keyClick(m_screen.window(), Qt::Key_Return);
        type(QStringLiteral("chatToBeSentTxtInput"), QStringLiteral("again"));
        QTest::keyClick(m_screen.window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(outboxShown(),
                                  (QStringList{"oops|" + notSent, "again|" + notSent}), 5000);
        QTest::qWait(200); // the lines laid out with their buttons
        QVERIFY(click(find(QStringLiteral("discardBtn"), outboxLine(QStringLiteral("oops")))));
        QTRY_COMPARE(outboxShown(), QStringList{"again|" + notSent});
        QTRY_COMPARE(m_outstanding, 0);
        const int handBefore = f.server->requestCount(QStringLiteral("send.php"));
        f.server->setDefaultReply(QStringLiteral("send.php"), RecordingServer::Reply::xml("<ok/>"));
        QTest::qWait(200);
        QVERIFY(click(find(QStringLiteral("retryBtn"), outboxLine(QStringLiteral("again")))));
        QVERIFY2(f.server->waitForRequest(QStringLiteral("send.php"), handBefore + 1),
                 qPrintable(outboxShown().join(QLatin1Char(','))));
        QTRY_COMPARE(outboxShown(), QStringList{"again|" + text("CHAT_LINE_SENT")});
        QCOMPARE(sentLines(handBefore), QStringList{"again"});
    }

    // Lines not sent when the operator goes back are kept with the chat: they go out by
    // themselves from the background, and the chat screen shows them again meanwhile.
    void unsentLinesOutliveTheScreen() {
        ChatView *chat = openBobsChat();
        QVERIFY(chat);
        f.server->setDefaultReply(QStringLiteral("send.php"), RecordingServer::Reply::plain(500));
        type(QStringLiteral("chatToBeSentTxtInput"), QStringLiteral("are you there"));
        QTest::keyClick(m_screen.window(), Qt::Key_Return);
        const QString notSent = text("CHAT_LINE_NOT_SENT");
        QTRY_COMPARE(outboxShown(), QStringList{"are you there|" + notSent});
        QVERIFY(clickNamed(QStringLiteral("backBtn")));
        QTRY_VERIFY(qobject_cast<SessionsView *>(f.app()->activeView()));
        QVERIFY(clickNamed(QStringLiteral("chatBtn"),
                           rowOf(QStringLiteral("onlineUsersList"), QStringLiteral("Bob"))));
        QTRY_VERIFY(qobject_cast<ChatView *>(f.app()->activeView()));
        QTRY_COMPARE(outboxShown(), QStringList{"are you there|" + notSent});
        QTRY_VERIFY_WITH_TIMEOUT(f.app()->openCallouts().isEmpty(), 6000);
        QVERIFY(clickNamed(QStringLiteral("backBtn")));
        QTRY_VERIFY(qobject_cast<SessionsView *>(f.app()->activeView()));

        const int before = f.server->requestCount(QStringLiteral("send.php"));
        f.server->setDefaultReply(QStringLiteral("send.php"), RecordingServer::Reply::xml("<ok/>"));
        f.timers().value(12)->setTickInterval(200);
        QTRY_COMPARE_WITH_TIMEOUT(sentLines(before), QStringList{"are you there"}, 5000);
        QVERIFY(ChatOutbox::find(12));
        // The server has the line; its answer may still be on the way.
        QTRY_COMPARE(ChatOutbox::find(12)->stateAt(0), ChatOutbox::Sent);
        // The chat ends on the server: what it kept goes with it.
        f.usersReply(users({}));
        QTRY_VERIFY(!ChatOutbox::find(12));
    }

    // A line out when the session ends never hears its reply: in the next session it is sent
    // again, after the server has answered a poll.
    void lineOutAcrossASession() {
        ChatView *chat = openBobsChat();
        QVERIFY(chat);
        f.server->setDefaultReply(QStringLiteral("send.php"),
                                  RecordingServer::Reply::neverAnswer());
        type(QStringLiteral("chatToBeSentTxtInput"), QStringLiteral("still there?"));
        QTest::keyClick(m_screen.window(), Qt::Key_Return);
        QVERIFY(f.server->waitForRequest(QStringLiteral("send.php")));
        // Signed out and in again while it is out; its failure then comes back to nobody.
        ConvoloManager::getInstance()->setOperatorId(Constants::OPERATOR_OFFLINE_ID);
        ConvoloManager::getInstance()->setOperatorId(42);
        QTRY_COMPARE(m_outstanding, 0);
        f.server->setDefaultReply(QStringLiteral("send.php"), RecordingServer::Reply::xml("<ok/>"));
        f.timers().value(12)->setTickInterval(200);
        QVERIFY(f.server->waitForRequest(QStringLiteral("send.php"), 2));
        QCOMPARE(sentLines(), (QStringList{"still there?", "still there?"}));
        QTRY_COMPARE(ChatOutbox::find(12)->count(), 0);
    }

    // Transfer that the server fails: the panel is no longer busy, says so, and OK tries
    // again. The picker starts with the first other agent chosen; without one, OK says what to
    // do.
    void failedTransfer_data() { addFaults(); }
    void failedTransfer() {
        QFETCH(Fault, fault);
        openSessions(users({"12:Bob"}));
        QTRY_VERIFY(rowOf(QStringLiteral("onlineUsersList"), QStringLiteral("Bob")));
        QVERIFY(clickNamed(QStringLiteral("transferVisitorBtn"),
                           rowOf(QStringLiteral("onlineUsersList"), QStringLiteral("Bob"))));
        QTRY_VERIFY(find(QStringLiteral("TransferViewPanel")));
        QQuickItem *panel = find(QStringLiteral("TransferViewPanel"));
        QTRY_VERIFY(find(QStringLiteral("agentRow_1"), panel));
        QVERIFY(find(QStringLiteral("agentRow_1"), panel)->property("highlighted").toBool());
        f.server->setDefaultReply(QStringLiteral("users.php"), faulty(fault));
        const int before = f.server->requestCount(QStringLiteral("users.php"));
        QVERIFY(clickNamed(QStringLiteral("okBtn"), panel));
        QVERIFY(f.server->waitForRequest(QStringLiteral("users.php"), before + 1));
        const auto sent = f.server->request(QStringLiteral("users.php"), before + 1);
        QCOMPARE(sent.field("ACTION"), QStringLiteral("Transfer"));
        QCOMPARE(sent.field("TRANSFER"), QStringLiteral("9"));
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("failureText"), panel), 5000);
        QCOMPARE(find(QStringLiteral("failureText"), panel)->property("text").toString(),
                 ActionFaults::transferFailed());
        QTRY_VERIFY(!find(QStringLiteral("busyIndicator"), panel));
        QVERIFY(find(QStringLiteral("TransferViewPanel")));

        // OK again, answered: the panel closes. From then on Ann is the only agent.
        const QByteArray alone = users({"12:Bob"}, {}, {"42:Ann"});
        f.server->setDefaultReply(QStringLiteral("users.php"), RecordingServer::Reply::xml(alone));
        QVERIFY(clickNamed(QStringLiteral("okBtn"), panel));
        QTRY_VERIFY(!find(QStringLiteral("TransferViewPanel")));

        // With no other agent to choose, OK says so.
        QTRY_COMPARE(m_outstanding, 0);
        f.usersReply(alone);
        QVERIFY(clickNamed(QStringLiteral("transferVisitorBtn"),
                           rowOf(QStringLiteral("onlineUsersList"), QStringLiteral("Bob"))));
        // Found afresh each time: the panel closed before may still be on its way out.
        const auto shown = [this] { return find(QStringLiteral("TransferViewPanel")); };
        QTRY_COMPARE(findAll(QStringLiteral("TransferViewPanel")).size(), 1);
        const int untouched = f.server->requestCount(QStringLiteral("users.php"));
        QVERIFY(clickNamed(QStringLiteral("okBtn"), shown()));
        QTRY_VERIFY(shown() && find(QStringLiteral("failureText"), shown()));
        QCOMPARE(find(QStringLiteral("failureText"), shown())->property("text").toString(),
                 ActionFaults::transferChooseAgent());
        QTest::qWait(100);
        for (const auto &r : f.server->requests(QStringLiteral("users.php")).mid(untouched))
            QVERIFY(r.field("ACTION") != QLatin1String("Transfer"));
        QVERIFY(clickNamed(QStringLiteral("cancelBtn"), shown()));
        QTRY_VERIFY(!shown());
    }

    // Invite, message, push and link that the server fails: nothing says sent; the notice or
    // the form (still open, with what was typed) says that it was not sent.
    void failedSmallActions_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<Fault>("fault");
        QTest::newRow("invite, 500") << "invite" << Fault::Status500;
        QTest::newRow("message, reset") << "message" << Fault::Reset;
        QTest::newRow("push, no answer") << "push" << Fault::NoAnswer;
        QTest::newRow("link, 500") << "link" << Fault::Status500;
    }
    void failedSmallActions() {
        QFETCH(QString, action);
        QFETCH(Fault, fault);
        if (action == QLatin1String("invite") || action == QLatin1String("message")) {
            f.server->setDefaultReply(QStringLiteral("visitors.php"), faulty(fault));
            QVERIFY(clickNamed(QStringLiteral("visitorsBtn")));
            QTRY_VERIFY(qobject_cast<VisitorsView *>(f.app()->activeView()));
            HttpRespHandlers().visitorsTrackingResultHandler(ChatsFixture::parsed(
                "<Visitors><Visitor ID=\"5\" Active=\"\"><TimeOnPage>3</TimeOnPage>"
                "<TimeOnSite>9</TimeOnSite><CurrentPageTitle>Home</CurrentPageTitle>"
                "</Visitor></Visitors>"));
            QQuickItem *row = nullptr;
            QTRY_VERIFY((row = find(QStringLiteral("visitorRow"))));
            if (action == QLatin1String("invite")) {
                QVERIFY(clickNamed(QStringLiteral("inviteBtn"), row));
                QVERIFY(f.server->waitForRequest(QStringLiteral("visitors.php")));
                QTRY_COMPARE_WITH_TIMEOUT(noticeText(), ActionFaults::inviteFailed(), 5000);
                QTest::qWait(200);
                QCOMPARE(f.app()->openCallouts().size(), 1);
                QVERIFY(closeNotice());
                QTRY_VERIFY(f.app()->openCallouts().isEmpty());
                return;
            }
            QVERIFY(clickNamed(QStringLiteral("sendMessageBtn"), row));
            QTRY_VERIFY(find(QStringLiteral("messageTextArea")));
            type(QStringLiteral("messageTextArea"), QStringLiteral("Need help?"));
            QVERIFY(clickNamed(QStringLiteral("sendBtn")));
            QVERIFY(f.server->waitForRequest(QStringLiteral("visitors.php")));
            QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("failureText")), 5000);
            QCOMPARE(find(QStringLiteral("failureText"))->property("text").toString(),
                     ActionFaults::messageFailed());
            QCOMPARE(find(QStringLiteral("messageTextArea"))->property("text").toString(),
                     QStringLiteral("Need help?"));
            QVERIFY(find(QStringLiteral("sendBtn"))->isEnabled());
            QCOMPARE(f.app()->openCallouts().size(), 1);
            QVERIFY(clickNamed(QStringLiteral("cancelBtn")));
            QTRY_VERIFY(f.app()->openCallouts().isEmpty());
            return;
        }

        ChatView *chat = openBobsChat();
        QVERIFY(chat);
        f.server->setDefaultReply(QStringLiteral("send.php"), faulty(fault));
        const bool push = action == QLatin1String("push");
        const QString panelName = push ? "PushPageViewPanel" : "SendLinkViewPanel";
        QVERIFY(clickNamed(push ? QStringLiteral("pushBtn") : QStringLiteral("sendLinkBtn")));
        QTRY_VERIFY(find(panelName));
        QQuickItem *panel = find(panelName);
        type(QStringLiteral("linkURLTxtInput"), QStringLiteral("http://shop.example/"), panel);
        if (!push)
            type(QStringLiteral("linkDescTxtInput"), QStringLiteral("Shop"), panel);
        QVERIFY(clickNamed(QStringLiteral("okBtn"), panel));
        QVERIFY(f.server->waitForRequest(QStringLiteral("send.php")));
        // Busy meanwhile: OK is off.
        QVERIFY(find(panelName));
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("failureText"), panel), 5000);
        QCOMPARE(find(QStringLiteral("failureText"), panel)->property("text").toString(),
                 push ? ActionFaults::pushFailed() : ActionFaults::linkFailed());
        QCOMPARE(find(QStringLiteral("linkURLTxtInput"), panel)->property("text").toString(),
                 QStringLiteral("http://shop.example/"));
        QVERIFY(find(QStringLiteral("okBtn"), panel)->isEnabled());
        // Once the server answers, OK sends and the panel closes.
        f.server->setDefaultReply(QStringLiteral("send.php"), RecordingServer::Reply::xml("<ok/>"));
        QVERIFY(clickNamed(QStringLiteral("okBtn"), panel));
        QTRY_VERIFY(!find(panelName));
        QVERIFY(noticeText().isEmpty());
    }

    // Panels over a chat screen: opening or closing one leaves the others as they are; Escape
    // closes the top one, the End-chat question included; Back takes the chat's panels away
    // with the screen, so no question is left over another screen with a Yes that does
    // nothing.
    void panelsAcrossBack() {
        ChatView *chat = openBobsChat();
        QVERIFY(chat);
        QVERIFY(clickNamed(QStringLiteral("pushBtn")));
        QTRY_VERIFY(find(QStringLiteral("PushPageViewPanel")));
        QPointer<QQuickItem> push = find(QStringLiteral("PushPageViewPanel"));
        type(QStringLiteral("linkURLTxtInput"), QStringLiteral("http://half"), push);
        QQuickItem *pushInput = find(QStringLiteral("linkURLTxtInput"), push);
        const int caret = pushInput->property("cursorPosition").toInt();
        QVERIFY(caret > 0);

        QVERIFY(clickNamed(QStringLiteral("terminateChatBtn")));
        QTRY_VERIFY(find(QStringLiteral("TerminateChatConfirmationViewPanel")));
        QPointer<QQuickItem> question = find(QStringLiteral("TerminateChatConfirmationViewPanel"));
        QVERIFY(clickNamed(QStringLiteral("sendLinkBtn")));
        QTRY_VERIFY(find(QStringLiteral("SendLinkViewPanel")));
        // The panels already open are the same items, with what was typed and the caret.
        QVERIFY(push && question);
        QCOMPARE(find(QStringLiteral("PushPageViewPanel")), push.data());
        QCOMPARE(pushInput->property("text").toString(), QStringLiteral("http://half"));
        QCOMPARE(pushInput->property("cursorPosition").toInt(), caret);

        // Escape closes the top panel, then the question; the others stay as they were.
        m_screen.window()->requestActivate();
        QTest::keyClick(m_screen.window(), Qt::Key_Escape);
        QTRY_VERIFY(!find(QStringLiteral("SendLinkViewPanel")));
        QVERIFY(push && question);
        QTest::keyClick(m_screen.window(), Qt::Key_Escape);
        QTRY_VERIFY(!find(QStringLiteral("TerminateChatConfirmationViewPanel")));
        QVERIFY(push);
        QCOMPARE(find(QStringLiteral("PushPageViewPanel")), push.data());
        QCOMPARE(f.app()->activeView(), chat);
        QCOMPARE(f.server->requestCount(QStringLiteral("session.php")), 0);

        // The question open again, and Back: the chat's panels go with its screen.
        QVERIFY(clickNamed(QStringLiteral("terminateChatBtn")));
        QTRY_VERIFY(find(QStringLiteral("TerminateChatConfirmationViewPanel")));
        QVERIFY(clickNamed(QStringLiteral("backBtn")));
        QTRY_VERIFY(qobject_cast<SessionsView *>(f.app()->activeView()));
        QTRY_VERIFY(f.app()->openCallouts().isEmpty());
        QVERIFY(!find(QStringLiteral("yesBtn")));
        // The chat goes on, polled in the background.
        ChatTimer *timer = f.timers().value(12);
        QVERIFY(timer && timer->isRunning() && !timer->chatView());
        QTest::qWait(200);
        QCOMPARE(f.server->requestCount(QStringLiteral("session.php")), 0);
    }
};

QTEST_MAIN(TestActionJourneys)
#include "tst_action_journeys.moc"
