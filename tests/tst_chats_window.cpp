/*
 * Works the sessions and chat screens in a live window and reads the outcome from three sides: the
 * items on screen, the requests a recording server got, and the application's own timers, lists
 * and database. A test sets the server's reply first, then clicks or types, then waits for a
 * visible effect, because replies, polls and page transitions arrive through the event loop. Items
 * are looked up by object name, and a null result from a lookup stands for "not on screen". The
 * fixture and the window are shared by the helpers; init() sets them up before each test and
 * cleanup() takes them down after it.
 */
#include "ChatView.h"
#include "ChatViewHistory.h"
#include "ChatsFixture.h"
#include "DashboardView.h"
#include "HttpRespHandlers.h"
#include "ResourceManager.h"
#include "ScreenStack.h"
#include "ScreenWindow.h"
#include "SessionsView.h"
#include "XMLList.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin has to be named in the executable; without this the linker can
// drop it and the QML import fails when the window loads.
Q_IMPORT_QML_PLUGIN(ConvoloPlugin)

// The sessions and chat screens in the real window, worked with the mouse and the keyboard:
// accept a waiting chat, hold it, write, push a page, send a link, go back and see the
// visitor's next message flagged, end the chat.
class TestChatsWindow : public QObject {
    Q_OBJECT
    ChatsFixture f;
    ScreenWindow m_screen;

    QList<QQuickItem *> visibleItems(QQuickItem *root = nullptr) const {
        return m_screen.visibleItems(root);
    }
    QQuickItem *find(const QString &name, QQuickItem *root = nullptr) const {
        return m_screen.item(name, root);
    }
    QQuickItem *rowOf(const QString &list, const QString &label) const {
        return m_screen.rowOf(list, label);
    }
    bool click(QQuickItem *item) { return m_screen.click(item); }
    bool clickNamed(const QString &name, QQuickItem *root = nullptr) {
        return m_screen.clickNamed(name, root);
    }
    // A failed QVERIFY in here records the failure and returns from this helper only; the calling
    // test goes on with its next line.
    void type(const QString &input, const QString &text) {
        QVERIFY(m_screen.typeInto(input, text));
    }
    // The please-wait panel: a text area showing its text.
    bool pleaseWaitShown() const {
        // Name and text must both match, so the same area showing another message does not count.
        // The expected text comes from the resources, so it follows the locale in force.
        const QString wait = ChatsFixture::app()->resManager()->getString(
            QStringLiteral("resources"),
            QStringLiteral("TEXT_AREA_TITLE_PLEASE_WAIT_WE_ARE_PULLING_INFO_FOR_YOU"));
        for (QQuickItem *item : visibleItems()) {
            if (item->objectName() == QLatin1String("errorTextArea") &&
                item->property("text").toString() == wait)
                return true;
        }
        return false;
    }
    // Saves under "artefacts" beside the test executable, creating the folder if needed. A picture
    // of the same name from an earlier run is overwritten.
    void picture(const QString &name) {
        QTest::qWait(300); // transitions done
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/artefacts");
        QDir().mkpath(dir);
        QVERIFY(m_screen.window()->grabWindow().save(dir + QLatin1Char('/') + name + ".png"));
    }
    // Body of a users.php reply. Callers choose who is online and who is waiting; the transferred
    // visitor Lou and the agents Ann (42) and Joe (9) stay fixed. Entries read "id:name", with an
    // optional language as in "21:Kim:fr".
    QByteArray users(const QStringList &online, const QStringList &pending) const {
        return f.usersXml(online, pending, {"31:Lou"}, {"42:Ann", "9:Joe"});
    }
    const RecordingServer::Request lastSent() const {
        return f.server->lastRequest(QStringLiteral("send.php"));
    }
    // The rows of a list, those put away by the list included.
    static void rowItems(QQuickItem *item, QList<QQuickItem *> &out) {
        // The match is case sensitive: "agentRow_1" is taken for a row, "rowLabel" is not.
        if (item->objectName().contains(QLatin1String("Row")))
            out << item;
        // Goes through childItems() with no visibility test, since the rows put away, which are
        // hidden, have to be found too.
        for (QQuickItem *child : item->childItems())
            rowItems(child, out);
    }
    // Every row in sight shows the entry of its own row; returns how many rows the list holds
    // put away, or -1 when a row in sight is wrong.
    int checkRows(const QString &listName, const XMLList *list) const {
        // Works in two passes: the first compares the visible rows with the list's entries, the
        // second counts the pooled rows in the whole subtree. For a caller ">= 0" therefore means
        // the visible rows are right, and "> 0" that some rows are put away as well.
        QQuickItem *view = find(listName);
        if (!view)
            return -1;
        int shown = 0;
        for (QQuickItem *item : visibleItems(view)) {
            if (!item->objectName().contains(QLatin1String("Row")))
                continue;
            const int index = item->property("index").toInt();
            QQuickItem *label = find(QStringLiteral("rowLabel"), item);
            // The order of these tests matters: the index is checked against the list before at()
            // uses it, and the label against null before its text is read. A pooled row that is
            // still visible counts as wrong too.
            if (item->property("pooled").toBool() || index < 0 || index >= list->count() ||
                !label || label->property("text").toString() != list->at(index).text())
                return -1;
            ++shown;
        }
        QList<QQuickItem *> all;
        rowItems(view, all);
        int pooled = 0;
        for (QQuickItem *item : std::as_const(all)) {
            if (item->property("pooled").toBool())
                ++pooled;
        }
        // A list with no visible row gives -1 rather than a pool count, so a blank list cannot
        // pass for a correct one.
        return shown > 0 ? pooled : -1;
    }
    // Tab goes round the controls in sight only, never into a row put away.
    bool tabSkipsPutAwayRows() {
        // The focus moves on key presses only mean something while this window has the keyboard,
        // so activation is awaited first; if it does not come within qWaitFor's default timeout
        // the result is false.
        m_screen.window()->requestActivate();
        if (!QTest::qWaitFor(
                [this] { return QGuiApplication::focusWindow() == m_screen.window(); }))
            return false;
        // Sends a fixed number of Tabs and checks after each one, without working out where the
        // round closes.
        for (int i = 0; i < 80; ++i) {
            QTest::keyClick(m_screen.window(), Qt::Key_Tab);
            // Climbs from the focused item to the root because "pooled" sits on the row, while the
            // focus sits on a button inside it. With no focused item the climb has nothing to
            // check and goes on to the next Tab.
            for (QQuickItem *item = m_screen.window()->activeFocusItem(); item;
                 item = item->parentItem()) {
                if (!item->isVisible() || item->property("pooled").toBool())
                    return false;
            }
        }
        return true;
    }

private slots:
    // Qt Test applies failOnWarning() to the current test function only, so it is set here anew
    // for each one.
    void init() {
        // A page that outlives its screen while it slides away must not trip over it.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("TypeError|ReferenceError")));
        // The fixture comes first, as the lines below use its server and app. By default chat.php
        // is left unanswered, so a chat gets messages only when a test queues a reply for it.
        f.setUp();
        f.server->setDefaultReply(QStringLiteral("chat.php"),
                                  RecordingServer::Reply::neverAnswer());
        // The tests compare with English words such as "French", so the locale must not depend on
        // the machine.
        f.app()->resManager()->setLocale(QStringLiteral("en_US"));
        // Pushed before the window loads, so that there is an active view for it to show from the
        // start.
        f.app()->screenStack()->push(new DashboardView);
        QVERIFY(m_screen.load());
    }
    void cleanup() {
        // The window goes before the fixture, because its items may still refer to the application
        // until they are unloaded.
        m_screen.unload();
        f.tearDown();
    }

    // One long visit in which each stage builds on the state the last one left: Kim accepted under
    // id 21, message id 7 after the first history, three sends counted on send.php, then message
    // id 8. Moving a stage means adjusting those numbers.
    void acceptHoldWriteAndEnd() {
        // The server: Kim waits, Bob is a chat in progress.
        f.server->setDefaultReply(QStringLiteral("users.php"),
                                  RecordingServer::Reply::xml(users({"12:Bob"}, {"21:Kim:fr"})));
        QVERIFY(clickNamed(QStringLiteral("sessionsBtn")));
        QTRY_VERIFY(qobject_cast<SessionsView *>(f.app()->activeView()));
        QTRY_VERIFY(rowOf(QStringLiteral("onlineUsersList"), QStringLiteral("Bob")));
        QCOMPARE(find(QStringLiteral("titleLabel"))->property("text").toString(),
                 f.app()->resManager()->getString("resources", "ACTION_BAR_TITLE_ONLINE"));
        picture(QStringLiteral("sessions_online"));

        // Waiting tab: accept Kim.
        QVERIFY(clickNamed(QStringLiteral("waitingTabBtn")));
        QTRY_VERIFY(rowOf(QStringLiteral("waitingList"), QStringLiteral("Kim")));
        QCOMPARE(find(QStringLiteral("titleLabel"))->property("text").toString(),
                 f.app()->resManager()->getString("resources", "ACTION_BAR_TITLE_WAITING"));
        picture(QStringLiteral("sessions_waiting"));
        // The new reply is set before the click, so the answer to the accept and the polls after
        // it list Kim as online. With the old reply still in place she would come back as waiting.
        f.server->setDefaultReply(QStringLiteral("users.php"),
                                  RecordingServer::Reply::xml(users({"12:Bob", "21:Kim:fr"}, {})));
        QVERIFY(clickNamed(QStringLiteral("acceptBtn"),
                           rowOf(QStringLiteral("waitingList"), QStringLiteral("Kim"))));
        // Accepting gives the visitor a chat timer, kept under the visitor's id. It is waited for
        // first; the missing row and the request's fields are then checked at once.
        QTRY_VERIFY(f.timers().contains(21));
        QVERIFY(!rowOf(QStringLiteral("waitingList"), QStringLiteral("Kim")));
        const auto accept = f.server->requests(QStringLiteral("users.php")).last();
        QCOMPARE(accept.field("ACTION"), QStringLiteral("Accept"));
        QCOMPARE(accept.field("ID"), QStringLiteral("21"));

        QVERIFY(clickNamed(QStringLiteral("transferredTabBtn")));
        QTRY_VERIFY(rowOf(QStringLiteral("transferredVisitorsList"), QStringLiteral("Lou")));
        picture(QStringLiteral("sessions_transferred"));

        // Online tab: Kim is there; open the chat.
        QVERIFY(clickNamed(QStringLiteral("onlineTabBtn")));
        QTRY_VERIFY(rowOf(QStringLiteral("onlineUsersList"), QStringLiteral("Kim")));
        // A poll for Kim must have reached the server before the history is queued. Queued sooner,
        // the reply could go to that poll instead of the one that follows the opening of the chat.
        QVERIFY(f.waitForChatPoll("21"));
        // Each message is "sender|type|text", the type left empty for plain text. Types 4 and 6
        // are the ones the page push and the link send further down. The "7" is the message id
        // that the timer must still hold after leaving the chat.
        f.server->queueReply(
            QStringLiteral("chat.php"),
            RecordingServer::Reply::xml(f.chatXml(
                "21", "7",
                {"Kim||Hello, is anyone there?", "Ann||Hi Kim, how can I help?",
                 "Kim||<b>not bold</b> <img src=\"http://203.0.113.9/x.png\">",
                 "Ann|4|http://shop.example/offers",
                 "Ann|6|<a href=\"http://shop.example/\" target=\"blank\">Our shop</a>"})));
        QVERIFY(clickNamed(QStringLiteral("chatBtn"),
                           rowOf(QStringLiteral("onlineUsersList"), QStringLiteral("Kim"))));
        QTRY_VERIFY(qobject_cast<ChatView *>(f.app()->activeView()));
        auto *chat = qobject_cast<ChatView *>(f.app()->activeView());
        QCOMPARE(chat->viewTitle(), QStringLiteral("Kim"));
        QTRY_VERIFY(pleaseWaitShown());
        QTRY_COMPARE(chat->chatHistory()->count(), 5);
        QTRY_VERIFY_WITH_TIMEOUT(!pleaseWaitShown(), 5000);
        // The "fr" in Kim's users.php entry has to reach the chat screen as a language name.
        QVERIFY(find(QStringLiteral("languageLabel"))
                    ->property("text")
                    .toString()
                    .contains(QStringLiteral("French")));
        QQuickItem *history = find(QStringLiteral("chatHistoryTxtArea"));
        // The history model was counted above; this counts the view, which may catch up with the
        // model a little later.
        QTRY_COMPARE(history->property("count").toInt(), 5);
        // Each message a bubble: the sender over a run, the text as it is, a link as a chip.
        // (The history follows its newest line: the list may still be on its way down.)
        const auto shown = [&] {
            // Collected afresh at each call, so QTRY_VERIFY sees the list as it moves. Only texts
            // in sight are taken.
            QStringList texts;
            for (QQuickItem *item : visibleItems(history)) {
                if (item->inherits("QQuickTextEdit") || item->inherits("QQuickText"))
                    texts << item->property("text").toString();
            }
            return texts;
        };
        QTRY_VERIFY(shown().contains(QStringLiteral("Our shop")));
        QVERIFY(shown().contains(QStringLiteral("Kim")));
        QVERIFY(shown().contains(
            QStringLiteral("<b>not bold</b> <img src=\"http://203.0.113.9/x.png\">")));
        QVERIFY(shown().contains(QStringLiteral("http://shop.example/")));

        // Write and send with Enter.
        QVERIFY(!find(QStringLiteral("sendChatBtn"))->isEnabled());
        // The blanks at both ends are deliberate input: the request below must carry the text
        // without them.
        type(QStringLiteral("chatToBeSentTxtInput"), QStringLiteral("  Sure, one moment "));
        QTRY_VERIFY(find(QStringLiteral("sendChatBtn"))->isEnabled());
        QTest::keyClick(m_screen.window(), Qt::Key_Return);
        QVERIFY(f.server->waitForRequest(QStringLiteral("send.php")));
        QCOMPARE(lastSent().field("MESSAGE"), QStringLiteral("Sure, one moment"));
        QCOMPARE(lastSent().field("TYPE"), QStringLiteral("1"));
        // The input is emptied after the send, which also disables the button again, as it was
        // before anything was typed.
        QTRY_COMPARE(find(QStringLiteral("chatToBeSentTxtInput"))->property("text").toString(),
                     QString());
        QVERIFY(!find(QStringLiteral("sendChatBtn"))->isEnabled());
        picture(QStringLiteral("chat_with_history"));

        // Push a page.
        QVERIFY(clickNamed(QStringLiteral("pushBtn")));
        QTRY_VERIFY(find(QStringLiteral("PushPageViewPanel")));
        type(QStringLiteral("linkURLTxtInput"), QStringLiteral(" http://shop.example/cart "));
        // The button is looked up inside the panel, since "okBtn" is a name that several panels
        // use.
        QVERIFY(clickNamed(QStringLiteral("okBtn"), find(QStringLiteral("PushPageViewPanel"))));
        // The count runs over the whole test: the typed message was request 1, the page is 2 and
        // the link below is 3.
        QVERIFY(f.server->waitForRequest(QStringLiteral("send.php"), 2));
        QCOMPARE(lastSent().field("MESSAGE"), QStringLiteral("http://shop.example/cart"));
        QCOMPARE(lastSent().field("TYPE"), QStringLiteral("4"));
        // The panel must be gone before the next one opens: both have an input named
        // "linkURLTxtInput", and type() searches the whole window.
        QTRY_VERIFY(!find(QStringLiteral("PushPageViewPanel")));

        // Send a link.
        QVERIFY(clickNamed(QStringLiteral("sendLinkBtn")));
        QTRY_VERIFY(find(QStringLiteral("SendLinkViewPanel")));
        type(QStringLiteral("linkURLTxtInput"), QStringLiteral("http://shop.example/sale"));
        type(QStringLiteral("linkDescTxtInput"), QStringLiteral("Sale"));
        picture(QStringLiteral("chat_send_link_panel"));
        QVERIFY(clickNamed(QStringLiteral("okBtn"), find(QStringLiteral("SendLinkViewPanel"))));
        QVERIFY(f.server->waitForRequest(QStringLiteral("send.php"), 3));
        // Address and description travel as one HTML anchor in MESSAGE, and the type 6 marks it as
        // a link.
        QCOMPARE(lastSent().field("MESSAGE"),
                 QStringLiteral("<a href=\"http://shop.example/sale\" target=\"blank\">Sale</a>"));
        QCOMPARE(lastSent().field("TYPE"), QStringLiteral("6"));
        QTRY_VERIFY(!find(QStringLiteral("SendLinkViewPanel")));

        // Back to the list; Kim writes again while the chat is not on screen.
        ChatTimer *timer = f.timers().value(21);
        // The timer was fetched before leaving, because it has to live on without the screen:
        // going back detaches the view from it, while its message id stays at 7.
        QVERIFY(clickNamed(QStringLiteral("backBtn")));
        QTRY_VERIFY(qobject_cast<SessionsView *>(f.app()->activeView()));
        QCOMPARE(timer->chatView(), nullptr);
        QCOMPARE(timer->messageId(), 7.0);
        // Two names that differ by one word: "newMsgArrivedImg" is looked up in the whole window,
        // "newMsgArrivedMsgImg" below inside a single visitor's row.
        QVERIFY(!find(QStringLiteral("newMsgArrivedImg")));
        f.server->queueReply(QStringLiteral("chat.php"), RecordingServer::Reply::xml(f.chatXml(
                                                             "21", "8", {"Kim||Still there?"})));
        timer->setTickInterval(200); // as saving a short chat interval would
        QTRY_VERIFY(find(QStringLiteral("newMsgArrivedMsgImg"),
                         rowOf(QStringLiteral("onlineUsersList"), QStringLiteral("Kim"))));
        // Bob's row must stay unflagged, which shows that the flag follows the visitor and not the
        // list.
        QVERIFY(!find(QStringLiteral("newMsgArrivedMsgImg"),
                      rowOf(QStringLiteral("onlineUsersList"), QStringLiteral("Bob"))));
        QTRY_VERIFY(find(QStringLiteral("newMsgArrivedImg")));
        // The flag is also stored per visitor id, and ending the chat has to clear it there as
        // well.
        QVERIFY(f.db()->getNewMsgArrivedForVisitor(21));
        picture(QStringLiteral("sessions_new_message"));

        // Open it again (the whole conversation comes back), then end it.
        f.server->queueReply(
            QStringLiteral("chat.php"),
            RecordingServer::Reply::xml(
                f.chatXml("21", "8", {"Kim||Hello, is anyone there?", "Kim||Still there?"})));
        QVERIFY(clickNamed(QStringLiteral("chatBtn"),
                           rowOf(QStringLiteral("onlineUsersList"), QStringLiteral("Kim"))));
        QTRY_VERIFY(qobject_cast<ChatView *>(f.app()->activeView()));
        QTRY_VERIFY(!find(QStringLiteral("newMsgArrivedImg")));
        // Two is the number of messages in this reply: the history is filled anew on opening, not
        // added to the five messages of the first visit.
        QTRY_COMPARE(find(QStringLiteral("chatHistoryTxtArea"))->property("count").toInt(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!pleaseWaitShown(), 5000);
        QVERIFY(clickNamed(QStringLiteral("terminateChatBtn")));
        QTRY_VERIFY(find(QStringLiteral("TerminateChatConfirmationViewPanel")));
        QVERIFY(clickNamed(QStringLiteral("yesBtn"),
                           find(QStringLiteral("TerminateChatConfirmationViewPanel"))));
        QVERIFY(f.server->waitForRequest(QStringLiteral("session.php")));
        QCOMPARE(f.server->lastRequest(QStringLiteral("session.php")).field("ID"),
                 QStringLiteral("21"));
        QTRY_VERIFY(qobject_cast<SessionsView *>(f.app()->activeView()));
        // Ending the chat must leave nothing of visitor 21 behind, neither the timer nor the
        // stored flag.
        QVERIFY(!f.timers().contains(21));
        QVERIFY(!f.db()->getNewMsgArrivedForVisitor(21));

        // Back to the dashboard.
        QVERIFY(clickNamed(QStringLiteral("backBtn")));
        QTRY_VERIFY(qobject_cast<DashboardView *>(f.app()->activeView()));
        // Lets the page change run to its end while the window is still up, so that a warning from
        // the outgoing page fails this test.
        QTest::qWait(600);
    }

    // Rows that go are put away and taken again for rows that come: a row put away is out of
    // sight and of Tab's reach, and a row taken again shows its new entry, not busy, as a new
    // row would.
    void rowsPutAwayAndTakenAgain() {
        // chats(100, 3) gives "100:Chat 100", "101:Chat 101" and "102:Chat 102"; arg() fills both
        // %1 places with the same number.
        const auto chats = [](int first, int count) {
            QStringList out;
            for (int i = 0; i < count; ++i)
                out << QStringLiteral("%1:Chat %1").arg(first + i);
            return out;
        };
        // Online ids start at 100 and waiting ids at 200, and the later shifts are small enough
        // that the two ranges never meet.
        QByteArray body = users(chats(100, 30), chats(200, 30));
        f.server->setDefaultReply(QStringLiteral("users.php"), RecordingServer::Reply::xml(body));
        f.app()->screenStack()->push(new SessionsView);
        QTRY_VERIFY(rowOf(QStringLiteral("onlineUsersList"), QStringLiteral("Chat 100")));
        QVERIFY(clickNamed(QStringLiteral("waitingTabBtn")));
        QTRY_VERIFY(rowOf(QStringLiteral("waitingList"), QStringLiteral("Chat 200")));

        // Accept on the first waiting row: it stays busy until its entry goes.
        QQuickItem *accepted = rowOf(QStringLiteral("waitingList"), QStringLiteral("Chat 200"));
        // The server still lists 200 as waiting, so its entry and its row stay and the busy mark
        // can be seen.
        QVERIFY(clickNamed(QStringLiteral("acceptBtn"), accepted));
        QTRY_VERIFY(find(QStringLiteral("busyIndicator"), accepted));

        // The next polls drop the first rows of each list and bring new ones; the last one
        // leaves a few rows only, the others put away.
        for (int step = 1; step <= 4; ++step) {
            // The window moves on by 8 each step: online ids run 108 to 137 in step 1 and 124 to
            // 153 in step 3, so 22 entries survive each of those moves. Step 4 keeps just 132 to
            // 134.
            const int count = step < 4 ? 30 : 3;
            body = users(chats(100 + 8 * step, count), chats(200 + 8 * step, count));
            // The server gets the same body as the handler below, so a real poll that lands during
            // the wait does not bring the old list back.
            f.server->setDefaultReply(QStringLiteral("users.php"),
                                      RecordingServer::Reply::xml(body));
            // Handed straight to the result handler, so the step need not wait for the next poll.
            HttpRespHandlers().usersResultHandler(ChatsFixture::parsed(body));
            QTest::qWait(100);
            const int waitingPooled =
                checkRows(QStringLiteral("waitingList"), f.app()->waitingVisitorsXMLList());
            QVERIFY(waitingPooled >= 0);
            // With only three entries left, the rows of the others must be in the pool; in the
            // earlier steps an empty pool is fine.
            if (step == 4)
                QVERIFY(waitingPooled > 0);
            // The entry of the accepted row, 200, is gone from step 1 on. If its row is taken
            // again for another visitor, the busy mark must not come along.
            for (QQuickItem *item : visibleItems(find(QStringLiteral("waitingList"))))
                QVERIFY(item->objectName() != QLatin1String("busyIndicator"));
            QVERIFY(tabSkipsPutAwayRows());
        }
        QVERIFY(clickNamed(QStringLiteral("onlineTabBtn")));
        // 132 is 100 + 8 * 4, the first online entry after the last step.
        QTRY_VERIFY(rowOf(QStringLiteral("onlineUsersList"), QStringLiteral("Chat 132")));
        QTest::qWait(100);
        // This list was changed while another tab was showing, and its rows must be right and
        // partly put away all the same.
        QVERIFY(checkRows(QStringLiteral("onlineUsersList"), f.app()->onlineVisitorsXMLList()) > 0);
        QVERIFY(tabSkipsPutAwayRows());
    }

    // Transfer from an Online row: the modal panel with the agents, the own entry empty.
    void transferPanel() {
        f.server->setDefaultReply(QStringLiteral("users.php"),
                                  RecordingServer::Reply::xml(users({"12:Bob"}, {})));
        f.app()->screenStack()->push(new SessionsView);
        QTRY_VERIFY(rowOf(QStringLiteral("onlineUsersList"), QStringLiteral("Bob")));
        QVERIFY(clickNamed(QStringLiteral("transferVisitorBtn"),
                           rowOf(QStringLiteral("onlineUsersList"), QStringLiteral("Bob"))));
        QTRY_VERIFY(find(QStringLiteral("TransferViewPanel")));
        QQuickItem *panel = find(QStringLiteral("TransferViewPanel"));
        // The agents arrive as Ann, then Joe: row 0 is the own entry, without a text, and row 1 is
        // Joe, whose id 9 the request must carry.
        QTRY_VERIFY(find(QStringLiteral("agentRow_1"), panel));
        QCOMPARE(find(QStringLiteral("agentRow_0"), panel)->property("text").toString(), QString());
        QCOMPARE(find(QStringLiteral("agentRow_1"), panel)->property("text").toString(),
                 QStringLiteral("Joe"));
        QVERIFY(!find(QStringLiteral("busyIndicator"), panel));
        f.server->reset();
        // Leaves the transfer without an answer, so the busy mark stays up long enough to be
        // checked and pictured.
        f.server->setDefaultReply(QStringLiteral("users.php"),
                                  RecordingServer::Reply::neverAnswer());
        QVERIFY(clickNamed(QStringLiteral("agentRow_1"), panel));
        QVERIFY(clickNamed(QStringLiteral("okBtn"), panel));
        QVERIFY(f.server->waitForRequest(QStringLiteral("users.php")));
        const auto transfer = f.server->lastRequest(QStringLiteral("users.php"));
        QCOMPARE(transfer.field("ACTION"), QStringLiteral("Transfer"));
        QCOMPARE(transfer.field("TRANSFER"), QStringLiteral("9"));
        QCOMPARE(transfer.field("ID"), QStringLiteral("12"));
        QTRY_VERIFY(find(QStringLiteral("busyIndicator"), panel));
        picture(QStringLiteral("sessions_transfer_panel"));
        // Cancel has to close the panel even while the transfer is still waiting for its answer.
        QVERIFY(clickNamed(QStringLiteral("cancelBtn"), panel));
        QTRY_VERIFY(!find(QStringLiteral("TransferViewPanel")));
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
QTEST_MAIN(TestChatsWindow)
#include "tst_chats_window.moc"
