/*
 * Tests a chat screen against a recording server: how it takes over or creates its chat's timer,
 * what each poll and sent message carries, what the history shows, and what stays after the screen
 * is left. A test opens the screen through openChat, with an entry of its own or one from a users
 * reply, and opening sends the first poll, so replies are queued beforehand. It then ticks the
 * timer by hand or waits for it, and compares the recorded requests with the state of the timer,
 * history and panels. Chat polls stay unanswered unless a test arranges otherwise, which keeps
 * background polling from disturbing the results.
 */
#include "ChatView.h"
#include "ChatViewHistory.h"
#include "ChatsFixture.h"
#include "ConvoloManager.h"
#include "CustomCallout.h"
#include "DashboardView.h"
#include "MessageViews.h"
#include "PushPageView.h"
#include "ResourceManager.h"
#include "ScreenStack.h"
#include "SendLinkView.h"
#include "TerminateChatConfirmationView.h"

#include <QDesktopServices>
#include <QLocale>
#include <QPointer>
#include <QSignalSpy>

// Lets replies travel inside a QVariant, which the QList of replies in the data table of
// pleaseWait needs.
Q_DECLARE_METATYPE(RecordingServer::Reply)

// Takes the addresses the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Kept in order of arrival, so a test can compare the whole list and notice an extra address
    // as well as a missing one.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by the name given to setUrlHandler, so it has to stay a slot
    // called "open" that takes one QUrl.
    void open(const QUrl &url) { opened << url; }
};

// The chat screen driving its chat's timer, its history and its exits, and the three panels
// opened from it.
class TestChatView : public QObject {
    Q_OBJECT
    ChatsFixture f;

    // Expected texts come from the same resources as the application's, so a change of wording
    // there doesn't break the tests. historyLines_data calls this too, and Qt Test runs a data
    // function before init(), so it can't rely on the setUp() of the test to come.
    static QString text(const char *key) {
        return ChatsFixture::app()->resManager()->getString(QStringLiteral("resources"),
                                                            QString::fromLatin1(key));
    }
    static ScreenStack *screens() { return ChatsFixture::app()->screenStack(); }

    // The chat screen over a dashboard, for this entry.
    ChatView *openChat(const XmlEntry &entry) {
        // The exits need a screen to land on, and the tests check for exactly this one. A second
        // chat opened in the same test finds the stack filled and adds no other dashboard.
        if (screens()->depth() == 0)
            screens()->push(new DashboardView);
        // The view is gone soon after it leaves the stack, so tests that look at it after an exit
        // hold it in a QPointer.
        auto *view = new ChatView;
        screens()->push(view,
                        QVariantMap{{QStringLiteral("selectedUser"), QVariant::fromValue(entry)}});
        return view;
    }
    // Chat 12 as the users reply listed it, opened once its background poll is out (and left
    // unanswered); the screen's polls get these replies.
    ChatView *openListedChat(const QList<RecordingServer::Reply> &screenReplies = {}) {
        // Chat 12 gets its background timer from this reply, so the screen opened below finds a
        // timer to take over instead of making one.
        f.usersReply(f.usersXml({QStringLiteral("12:Bob:ru")}));
        if (!f.waitForChatPoll(QStringLiteral("12")))
            return nullptr;
        // Queued only after the background poll has reached the server; any earlier and that poll
        // would use up the first reply meant for the screen.
        for (const auto &reply : screenReplies)
            f.server->queueReply(QStringLiteral("chat.php"), reply);
        return openChat(f.onlineEntry(QStringLiteral("12")));
    }
    // A session entry of its own, in no list and with no timer.
    static XmlEntry loneEntry(const QByteArray &xml) { return ReplyEntries::one(xml); }

    // Finds a panel by the class name of its first view, among the callouts that are still open.
    // Gives null when there is none, so callers check the result before use.
    static CustomCallout *openPanel(const QString &className) {
        for (QObject *o : ChatsFixture::app()->openCallouts()) {
            auto *host = qobject_cast<CustomCallout *>(o);
            if (host && host->isOpen() && host->firstViewClass() == className)
                return host;
        }
        return nullptr;
    }
    // Waits until the screen's poll has been answered (its timer free again).
    static bool answered(ChatView *view) {
        // Looks only at the present state: a timer that is already free returns true at once. The
        // poll to wait for must therefore be under way before the call.
        return QTest::qWaitFor([view] { return view->chatTimer()->isRequestCompleted(); });
    }

private slots:
    void init() {
        f.setUp();
        // An unanswered poll keeps its timer busy and changes neither cursor nor history. Tests
        // that need an answer queue one or replace this default.
        f.server->setDefaultReply(QStringLiteral("chat.php"),
                                  RecordingServer::Reply::neverAnswer());
    }
    void cleanup() { f.tearDown(); }

    // A code of "-" means no language element at all, while the empty code gives an empty element.
    // Codes are matched by case, so "ru" is recognised and "RU" falls back to English like an
    // absent one.
    void creation_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("language");
        QTest::newRow("ru") << "ru"
                            << "Rusian";
        QTest::newRow("tr") << "tr"
                            << "Turkey";
        QTest::newRow("sp") << "sp"
                            << "Spanish";
        QTest::newRow("es") << "es"
                            << "English";
        QTest::newRow("zh") << "zh"
                            << "Traditional Chinese";
        QTest::newRow("cn") << "cn"
                            << "Simplified Chinese";
        QTest::newRow("ar") << "ar"
                            << "Arab";
        QTest::newRow("upper case") << "RU"
                                    << "English";
        QTest::newRow("empty") << ""
                               << "English";
        QTest::newRow("absent") << "-"
                                << "English";
    }
    void creation() {
        QFETCH(QString, code);
        QFETCH(QString, language);
        const QByteArray child = code == QLatin1String("-")
                                     ? QByteArray()
                                     : "<language>" + code.toUtf8() + "</language>";
        // The ID has leading zeros and the name has escaped markup: the session id must come out
        // as the number 12, and the title as the literal text "Bob <b>".
        ChatView *view = openChat(loneEntry("<User ID=\"0012\">Bob &lt;b&gt;" + child + "</User>"));
        QCOMPARE(view->viewTitle(), QStringLiteral("Bob <b>"));
        QCOMPARE(view->title(), QStringLiteral("Bob <b>"));
        QCOMPARE(view->chatSessionId(), 12.0);
        // The code is handed on as received, even when the language fell back to English: "RU"
        // stays "RU". A null and an empty QString compare equal here, so the absent case accepts
        // either.
        QCOMPARE(view->userLanguageCode(), code == QLatin1String("-") ? QString() : code);
        QCOMPARE(view->language(), language);
        QVERIFY(!view->sendBtnEnableFlag());
    }

    // Opening a chat polled in the background takes its timer over and asks from message 1.
    void openPolledChat() {
        // The marker has to be in the database before the users reply arrives, because the reply's
        // row is expected to show it straight away.
        f.db()->insertNewMsgArrivedForVisitor(12, 1);
        f.usersReply(f.usersXml({"12:Bob"}));
        QCOMPARE(f.flags(), QStringList{"12=true"});
        QVERIFY(f.app()->newMsgArrivedIconVisibilityFlag());
        ChatTimer *timer = f.timers().value(12);
        timer->setMessageId(40); // as a background poll would have moved it
        QVERIFY(f.waitForChatPoll("12"));
        // The background poll is still open when the screen takes the timer, so this also checks
        // that a pending request doesn't hold back the screen's own first poll.
        QVERIFY(!timer->isRequestCompleted());

        ChatView *view = openChat(f.onlineEntry("12"));
        // It must be the very same object, still stored under 12. A second timer would mean two
        // pollers for one chat.
        QCOMPARE(view->chatTimer(), timer);
        QCOMPARE(f.timers().value(12), timer);
        QCOMPARE(timer->chatView(), view);
        QVERIFY(timer->isRunning());
        QCOMPARE(timer->tickInterval(), 10000u);
        QVERIFY(f.waitForChatPoll("12", 2));
        // Index 0 is the background poll and index 1 the screen's. The screen asks from 1 although
        // the timer stood at 40, so a freshly opened screen gets the whole conversation.
        const auto poll = f.chatPolls("12").at(1);
        QCOMPARE(poll.field("MESSAGE"), QStringLiteral("1"));
        QCOMPARE(poll.field("TYPING"), QStringLiteral("0"));
        QCOMPARE(poll.field("STAFF"), QStringLiteral("0"));
        // Polls carry "pt" under this name, whereas send.php gets 42 under the same name; the two
        // aren't interchangeable.
        QCOMPARE(poll.field("OPERATORID"), QStringLiteral("pt"));
        QCOMPARE(poll.field("DATA"), QStringLiteral("full"));

        // The operator is looking: no flag anywhere.
        QCOMPARE(f.flags(), QStringList{"12=false"});
        QVERIFY(!f.app()->newMsgArrivedIconVisibilityFlag());
        QVERIFY(!f.db()->getNewMsgArrivedForVisitor(12));

        CustomCallout *wait = view->startupCallOut();
        QVERIFY(wait && wait->isOpen() && wait->isModal());
        QCOMPARE(wait->firstViewClass(), QStringLiteral("AutoHideView"));
        QCOMPARE(qobject_cast<AutoHideView *>(wait->contentView())->text(),
                 text("TEXT_AREA_TITLE_PLEASE_WAIT_WE_ARE_PULLING_INFO_FOR_YOU"));
    }

    // Opening a chat tells its row once when its marker or its count of new lines goes, and
    // not at all when there is nothing to clear.
    void openingTellsTheRowWhatChanged_data() {
        // The last column is the number of dataChanged signals. A chat with both a marker and 3
        // counted lines still expects 1, so both have to be cleared before the row is announced.
        QTest::addColumn<bool>("flagged");
        QTest::addColumn<int>("unseen");
        QTest::addColumn<int>("told");
        QTest::newRow("read already") << false << 0 << 0;
        QTest::newRow("flagged") << true << 0 << 1;
        QTest::newRow("lines counted") << false << 3 << 1;
        QTest::newRow("flagged, lines counted") << true << 3 << 1;
    }
    void openingTellsTheRowWhatChanged() {
        QFETCH(bool, flagged);
        QFETCH(int, unseen);
        QFETCH(int, told);
        if (flagged)
            f.db()->insertNewMsgArrivedForVisitor(12, 1);
        f.usersReply(f.usersXml({"12:Bob", "13:Eve"}));
        if (unseen > 0)
            f.app()->unseenChatLines().insert(12, unseen);
        // Created after the list, the marker and the count are in place, so that it records only
        // what opening the chat causes.
        QSignalSpy changed(f.app()->onlineVisitorsXMLList(), &QAbstractItemModel::dataChanged);

        openChat(f.onlineEntry("12"));
        QCOMPARE(changed.size(), told);
        // Chat 12 is listed first, so its row is 0. A signal for row 1 would mean that chat 13 was
        // touched.
        for (const QList<QVariant> &signal : std::as_const(changed))
            QCOMPARE(signal.at(0).toModelIndex().row(), 0);
        QCOMPARE(f.flags(), (QStringList{"12=false", "13=false"}));
        QVERIFY(!f.app()->unseenChatLines().contains(12));
        QVERIFY(!f.db()->getNewMsgArrivedForVisitor(12));
    }

    // A chat without a timer gets one at the settings' interval, stored under its id.
    void openChatWithoutTimer() {
        // Set before the screen opens, since the new timer takes its interval at that moment.
        ConvoloManager::userSettings()->setChatTimerInterval(4500);
        ChatView *view = openChat(loneEntry("<User ID=\"31\">Eve</User>"));
        // The timers are keyed by number, so the entry's text ID "31" is found under 31.
        ChatTimer *timer = f.timers().value(31);
        QVERIFY(timer);
        QCOMPARE(view->chatTimer(), timer);
        QCOMPARE(timer->chatView(), view);
        QCOMPARE(timer->tickInterval(), 4500u);
        QVERIFY(timer->isRunning());
        QVERIFY(f.waitForChatPoll("31"));
        QCOMPARE(f.chatPolls("31").first().field("MESSAGE"), QStringLiteral("1"));
    }

    void historyLines_data() {
        // A message reads sender|type|body. An empty type and 1 give the plain line, 4 puts the
        // pushed-page text before the address, and 6 reduces an anchor to its description. Types
        // are compared as text: "04" is not 4 and stays plain.
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("line");
        const QString pushed = text("PUSHED_PAGE");
        QTest::newRow("plain") << "Bob||hello there"
                               << "Bob : hello there\n";
        QTest::newRow("type 1") << "Bob|1|hi"
                                << "Bob : hi\n";
        QTest::newRow("type 04 is plain") << "Bob|04|x"
                                          << "Bob : x\n";
        QTest::newRow("pushed page") << "Ann|4|http://x.example/offers"
                                     << "Ann : " + pushed + " http://x.example/offers\n";
        QTest::newRow("link")
            << "Ann|6|<a href=\"http://x.example/\" target=\"blank\">Our offers</a>"
            << "Ann : Our offers\n";
        QTest::newRow("link without markup") << "Ann|6|just words"
                                             << "Ann : just words\n";
        // Only text directly inside the anchor counts. The nested "bold" is dropped and " text"
        // keeps its leading blank, which leaves two blanks after the colon.
        QTest::newRow("link with markup inside") << "Ann|6|<a href=\"u\"><b>bold</b> text</a>"
                                                 << "Ann :  text\n";
        QTest::newRow("markup in a chat line stays text")
            << "Bob||<img src=\"http://x.example/a.png\">"
            << "Bob : <img src=\"http://x.example/a.png\">\n";
    }
    void historyLines() {
        QFETCH(QString, message);
        QFETCH(QString, line);
        // Has to be queued before the screen opens, because opening sends the poll that this
        // answers.
        f.server->queueReply(QStringLiteral("chat.php"),
                             RecordingServer::Reply::xml(f.chatXml("31", "5", {message})));
        ChatView *view = openChat(loneEntry("<User ID=\"31\">Eve</User>"));
        QVERIFY(answered(view));
        QCOMPARE(view->chatHistory()->lines(), QStringList{line});
        QCOMPARE(view->chatHistory()->text(), line);
        // The reply's ID of 5 becomes the screen's cursor, in place of the 1 it started from.
        QCOMPARE(view->messageId(), 5.0);
    }

    // The cursor follows every non-zero ID; the history only grows, one line per message.
    void cursorAndHistory() {
        // A minute between ticks means that within the test only the onTick() calls below send
        // further polls, so the polls can be counted exactly.
        ConvoloManager::userSettings()->setChatTimerInterval(60000);
        // Seven answers for the first seven polls, in order. Those with 0, no ID, "x", "nan" or
        // "-inf" must leave the cursor alone, yet a message that comes without an ID still goes
        // into the history.
        for (const QByteArray &reply :
             {f.chatXml("31", "5", {"Eve||one", "Ann||two"}), f.chatXml("31", "0"),
              f.chatXml("31", QString(), {"Eve||three"}), f.chatXml("31", "x"),
              f.chatXml("31", "nan"), f.chatXml("31", "-inf"), f.chatXml("31", "9", {"Eve||four"})})
            f.server->queueReply(QStringLiteral("chat.php"), RecordingServer::Reply::xml(reply));
        ChatView *view = openChat(loneEntry("<User ID=\"31\">Eve</User>"));
        // Each round waits for the previous answer before ticking, as the timer has to be free for
        // the next poll. The eighth poll finds the queue empty and stays unanswered; it is there
        // to show the cursor after the last reply.
        for (int poll = 2; poll <= 8; ++poll) {
            QVERIFY(answered(view));
            view->chatTimer()->onTick();
            QVERIFY(f.waitForChatPoll("31", poll));
        }
        QStringList messages;
        for (const auto &r : f.chatPolls("31"))
            messages << r.field("MESSAGE");
        // The first poll asks from 1 and its answer moves the cursor to 5. The next five answers
        // don't move it, so polls two to seven all send 5. The seventh answer carries 9, which the
        // eighth poll sends.
        QCOMPARE(messages, (QStringList{"1", "5", "5", "5", "5", "5", "5", "9"}));
        QCOMPARE(view->chatHistory()->text(),
                 QStringLiteral("Eve : one\nAnn : two\nEve : three\nEve : four\n"));
    }

    // TYPING is 1 on the first poll after a key went up over text, else 0.
    void typingIndicatorAndSending() {
        ConvoloManager::userSettings()->setChatTimerInterval(60000);
        // Every poll is answered, with no messages and an ID of 0, so the timer becomes free again
        // each time while cursor and history stay as they are.
        f.server->setDefaultReply(QStringLiteral("chat.php"),
                                  RecordingServer::Reply::xml(f.chatXml("31", "0")));
        ChatView *view = openChat(loneEntry("<User ID=\"31\">Eve</User>"));
        QVERIFY(answered(view));
        int polls = 1;
        // Sends one poll, waits for its answer and returns the TYPING it carried. Failure is
        // reported as a text that matches neither 0 nor 1, because QVERIFY can't be used in a
        // lambda that returns a value.
        const auto poll = [&] {
            view->chatTimer()->onTick();
            ++polls;
            if (!f.waitForChatPoll("31", polls) || !answered(view))
                return QStringLiteral("no poll");
            return f.chatPolls("31").last().field("TYPING");
        };
        // The text is set first because a key-up comes after the input has already changed, and
        // the handler judges the text as it then stands.
        const auto type = [view](const QString &text, int key) {
            view->setChatToBeSentText(text);
            view->chatToBeSentTxtInputKeyUpHandler(key);
        };
        QCOMPARE(f.chatPolls("31").first().field("TYPING"), QStringLiteral("0"));

        type(QStringLiteral("h"), Qt::Key_H);
        type(QStringLiteral("he"), Qt::Key_E); // two keys within one millisecond count too
        QVERIFY(view->sendBtnEnableFlag());
        // Two keys since the last poll still give a single 1, and sending it uses the mark up: the
        // next poll reports 0 with "he" still in the input.
        QCOMPARE(poll(), QStringLiteral("1"));
        QCOMPARE(poll(), QStringLiteral("0"));

        // Blanks only: the send button goes off and Enter sends nothing.
        type(QStringLiteral("   "), Qt::Key_Space);
        QVERIFY(!view->sendBtnEnableFlag());
        type(QStringLiteral("   "), Qt::Key_Return);
        QCOMPARE(poll(), QStringLiteral("0"));
        // The button's handler is called directly although the button is off, so the handler
        // itself has to refuse blanks. The count of sent messages further down would show it if it
        // didn't.
        view->sendChatBtnClickHandler();

        // Enter sends the trimmed text and empties the input.
        type(QStringLiteral("  hi there \t"), Qt::Key_Return);
        QVERIFY(f.server->waitForRequest(QStringLiteral("send.php")));
        QCOMPARE(view->chatToBeSentText(), QString());
        QVERIFY(!view->sendBtnEnableFlag());
        // The Enter that sent the message was itself a key over text, so the next poll still
        // reports typing even though the input is empty by then.
        QCOMPARE(poll(), QStringLiteral("1"));
        QCOMPARE(poll(), QStringLiteral("0"));

        // The send button does the same.
        view->setChatToBeSentText(QStringLiteral(" second "));
        view->sendChatBtnClickHandler();
        QVERIFY(f.server->waitForRequest(QStringLiteral("send.php"), 2));
        QCOMPARE(view->chatToBeSentText(), QString());

        // Gives a surplus request time to arrive. Exactly two messages then also shows that
        // neither attempt with blanks got through.
        QTest::qWait(100);
        const auto sent = f.server->requests(QStringLiteral("send.php"));
        QCOMPARE(sent.size(), 2);
        // The whole field map is compared, so an additional field fails the test just as a wrong
        // value does.
        const QMap<QString, QString> expected{
            {"ID", "31"}, {"MESSAGE", "hi there"}, {"STAFF", "0"},       {"TYPE", "1"},
            {"NAME", ""}, {"CONTENT", ""},         {"OPERATORID", "42"},
        };
        QCOMPARE(sent.at(0).fields, expected);
        QCOMPARE(sent.at(1).field("MESSAGE"), QStringLiteral("second"));
        // The operator's own words come back only through a poll.
        QVERIFY(view->chatHistory()->lines().isEmpty());
    }

    // The three ways off the screen, and what each leaves behind.
    void exits_data() {
        // The two back exits share one outcome, checked at the end of the test; close and
        // terminate have their own checks and return early.
        QTest::addColumn<QString>("exit");
        QTest::newRow("back button") << "back";
        QTest::newRow("back key") << "key";
        QTest::newRow("close") << "close";
        QTest::newRow("terminate") << "terminate";
    }
    void exits() {
        QFETCH(QString, exit);
        // The reply moves the screen's cursor to 57, away from the starting 1, so it can be told
        // afterwards whether the timer was given the screen's cursor or not.
        ChatView *view =
            openListedChat({RecordingServer::Reply::xml(f.chatXml("12", "57", {"Bob||hi"}))});
        QVERIFY(view);
        // Ending the chat destroys the timer while the other exits keep it, so it is watched
        // through a QPointer.
        QPointer<ChatTimer> timer = view->chatTimer();
        QVERIFY(f.waitForChatPoll("12", 2)); // the background poll, then the screen's
        // The exit must not happen before the answer has been taken in, or there would be no 57 to
        // hand back.
        QTRY_COMPARE(view->messageId(), 57.0);
        const QPointer<ChatView> screen(view);

        if (exit == QLatin1String("back"))
            view->backBtnClickHandler();
        else if (exit == QLatin1String("key"))
            f.app()->backBtnClickHandler();
        else if (exit == QLatin1String("close"))
            view->closeChatBtnClickHandler();
        else
            view->terminateChat();

        if (exit == QLatin1String("terminate")) {
            // The screen stays, End chat off, until the server has ended the chat.
            QCOMPARE(screens()->activeView(), view);
            QVERIFY(!view->terminateChatBtnEnableFlag());
            QTRY_VERIFY(qobject_cast<DashboardView *>(screens()->activeView()));
        }
        QVERIFY(qobject_cast<DashboardView *>(screens()->activeView()));
        // The dashboard is in front at once, but the old screen is destroyed a little later, so
        // this has to wait.
        QTRY_VERIFY(screen.isNull());
        if (exit == QLatin1String("terminate")) {
            // The timer leaves the map first and is destroyed afterwards, which is why only the
            // second check waits.
            QVERIFY(!f.timers().contains(12));
            QTRY_VERIFY(timer.isNull());
            QVERIFY(!f.db()->getNewMsgArrivedForVisitor(12));
            QVERIFY(f.server->waitForRequest(QStringLiteral("session.php")));
            // Compared as an ordered list: the request that ends a chat carries the ID and nothing
            // else.
            QCOMPARE(f.server->lastRequest(QStringLiteral("session.php")).fieldList,
                     (QList<QPair<QString, QString>>{{"ID", "12"}}));
            // The entry leaves the list with the next users reply only.
            QCOMPARE(f.ids(f.online()), QStringList{"12"});
            return;
        }
        // For the exits that don't end the chat, the timer stays stored under its id but no longer
        // points to the screen that is going away.
        QCOMPARE(f.timers().value(12), timer.data());
        QCOMPARE(timer->chatView(), nullptr);
        // Screen and timer each keep a cursor. Closing stops the timer and leaves its own at 1,
        // while going back copies the screen's 57 into it and lets it run on.
        if (exit == QLatin1String("close")) {
            QVERIFY(!timer->isRunning());
            QCOMPARE(timer->messageId(), 1.0); // not handed back
            return;
        }
        // Handed back: the background poll goes on from the screen's cursor.
        QVERIFY(timer->isRunning());
        QCOMPARE(timer->messageId(), 57.0);
        QCOMPARE(SessionEntry::idText(timer->userNode()), QStringLiteral("12"));
        // Shortened so that the next background poll comes quickly. It is the third in all, hence
        // index 2 below.
        timer->setTickInterval(50);
        QVERIFY(f.waitForChatPoll("12", 3));
        QCOMPARE(f.chatPolls("12").at(2).field("MESSAGE"), QStringLiteral("57"));
    }

    // An ended chat that the server still lists for a moment is not polled again; once a reply
    // has dropped it, the same id is a chat like any other.
    void endedChatStillListed() {
        ChatView *view = openListedChat();
        QVERIFY(view);
        view->terminateChat();
        QVERIFY(f.server->waitForRequest(QStringLiteral("session.php")));
        // Lets a poll already on its way reach the server before the count that later checks
        // compare with is taken.
        QTest::qWait(100);
        const int polls = int(f.chatPolls("12").size());

        f.usersReply(f.usersXml({"12:Bob", "13:Eve"}));
        QVERIFY(!f.timers().contains(12));
        // A poll for chat 13 shows that the new list has been acted on, so the silence of chat 12
        // afterwards means something.
        QVERIFY(f.waitForChatPoll("13"));
        QTest::qWait(100);
        QCOMPARE(f.chatPolls("12").size(), polls);

        // The order matters: a reply without chat 12 has to come first to lift the block, and only
        // then does a reply that lists it again give it a timer.
        f.usersReply(f.usersXml({"13:Eve"}));
        f.usersReply(f.usersXml({"13:Eve", "12:Bob"}));
        QVERIFY(f.timers().contains(12));
        QVERIFY(f.waitForChatPoll("12", polls + 1));
    }

    // A reply that comes after the hand-back only frees the timer, which then polls on.
    void lateReplyAfterBack() {
        // The delay of 300 ms lets the screen be left while its poll is still open.
        ChatView *view = openListedChat(
            {RecordingServer::Reply::xml(f.chatXml("12", "80", {"Bob||late"})).withDelay(300)});
        QVERIFY(view);
        ChatTimer *timer = view->chatTimer();
        QVERIFY(f.waitForChatPoll("12", 2));
        view->backBtnClickHandler();
        // Guards the test itself: had the answer already come, nothing would be late.
        QVERIFY(!timer->isRequestCompleted());
        QTRY_VERIFY(timer->isRequestCompleted());
        // The screen handed back 1, as it had no answer yet, and the late 80 must not move that.
        // Nor does the late line mark the chat as having news.
        QCOMPARE(timer->messageId(), 1.0);
        QCOMPARE(f.flags(), QStringList{"12=false"});
    }

    // Closed, then opened again: the same stopped timer starts again, from message 1.
    void closeThenReopen() {
        ChatView *view = openListedChat();
        QVERIFY(view);
        ChatTimer *timer = view->chatTimer();
        view->closeChatBtnClickHandler();
        QVERIFY(!timer->isRunning());
        // Clears the recorded requests, so the first poll found below is the reopened screen's.
        // The default reply is set again so that this poll, too, stays unanswered.
        f.server->reset();
        f.server->setDefaultReply(QStringLiteral("chat.php"),
                                  RecordingServer::Reply::neverAnswer());
        ChatView *again = openChat(f.onlineEntry("12"));
        QCOMPARE(again->chatTimer(), timer);
        QVERIFY(timer->isRunning());
        QVERIFY(f.waitForChatPoll("12"));
        QCOMPARE(f.chatPolls("12").first().field("MESSAGE"), QStringLiteral("1"));
    }

    // The please-wait panel closes 3000 ms after the first answer, once, whatever it was.
    void pleaseWait_data() {
        // Failed answers count as answers too: a server error or broken XML closes the panel just
        // as a good reply does. Only the empty list, which leaves the poll open, expects it to
        // stay.
        QTest::addColumn<QList<RecordingServer::Reply>>("answers");
        QTest::addColumn<bool>("closes");
        const auto xml = [](const char *id) {
            return RecordingServer::Reply::xml(ChatsFixture::chatXml("31", id));
        };
        QTest::newRow("two quick replies")
            << QList<RecordingServer::Reply>{xml("3"), xml("4")} << true;
        QTest::newRow("a reply without messages")
            << QList<RecordingServer::Reply>{xml("0")} << true;
        QTest::newRow("server error")
            << QList<RecordingServer::Reply>{RecordingServer::Reply::plain(500)} << true;
        QTest::newRow("not XML") << QList<RecordingServer::Reply>{RecordingServer::Reply::plain(
                                        200, "<Messages")}
                                 << true;
        QTest::newRow("no answer") << QList<RecordingServer::Reply>{} << false;
    }
    void pleaseWait() {
        QFETCH(QList<RecordingServer::Reply>, answers);
        QFETCH(bool, closes);
        ConvoloManager::userSettings()->setChatTimerInterval(60000);
        for (const auto &a : answers)
            f.server->queueReply(QStringLiteral("chat.php"), a);
        ChatView *view = openChat(loneEntry("<User ID=\"31\">Eve</User>"));
        QPointer<CustomCallout> wait = view->startupCallOut();
        // Has to be attached while the panel exists. The count of signals is still readable after
        // the panel has been destroyed.
        QSignalSpy closed(wait.data(), &CustomCallout::closed);
        if (!answers.isEmpty())
            QVERIFY(answered(view));
        // A second answer within the 3000 ms must not close the panel a second time; the row with
        // two replies is there for this.
        if (answers.size() > 1) {
            view->chatTimer()->onTick();
            QVERIFY(f.waitForChatPoll("31", 2));
            QVERIFY(answered(view));
        }
        // Half of the 3000 ms after an answer, so the panel must still be open in every row.
        QTest::qWait(1500);
        QVERIFY(wait && wait->isOpen());
        if (!closes) {
            // 1500 and 2500 make 4000 ms, well past the time at which an answered poll would have
            // closed the panel.
            QTest::qWait(2500);
            QVERIFY(wait && wait->isOpen());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(wait.isNull(), 3000);
        QCOMPARE(closed.size(), 1);
        QCOMPARE(view->startupCallOut(), nullptr);
        QVERIFY(f.app()->openCallouts().isEmpty());
    }

    // Leaving the screen never leaves its modal panel behind.
    void leavingClosesPleaseWait() {
        // The poll stays unanswered here, so the panel can't close through an answer and leaving
        // the screen is the only cause.
        ChatView *view = openChat(loneEntry("<User ID=\"31\">Eve</User>"));
        QPointer<CustomCallout> wait = view->startupCallOut();
        QVERIFY(wait && wait->isOpen());
        f.app()->backBtnClickHandler();
        QTRY_VERIFY(wait.isNull());
        QVERIFY(f.app()->openCallouts().isEmpty());
    }

    // Push page: a trimmed address as type 4, then the panel closes; nothing for a blank one.
    void pushPage_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("blanks around") << "  http://x.example/offers \t"
                                       << "http://x.example/offers";
        // A null string stands for "nothing is sent" and the test asks isNull(), so an empty
        // literal wouldn't do in this column.
        QTest::newRow("blank") << "   " << QString();
        QTest::newRow("empty") << "" << QString();
    }
    void pushPage() {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        ChatView *view = openChat(loneEntry("<User ID=\"31\">Eve</User>"));
        view->pushBtnClickHandler();
        QPointer<CustomCallout> host = openPanel(QStringLiteral("PushPageView"));
        QVERIFY(host);
        QVERIFY(!host->isModal());
        auto *panel = qobject_cast<PushPageView *>(host->contentView());
        panel->setLinkURL(typed);
        panel->okBtnClickHandler();
        if (sent.isNull()) {
            // Time for an unwanted request to show up. A refused address leaves the panel open for
            // another try, so it is cancelled by hand.
            QTest::qWait(200);
            QCOMPARE(f.server->requestCount(QStringLiteral("send.php")), 0);
            QVERIFY(host && host->isOpen());
            panel->cancelBtnClickHandler();
            QTRY_VERIFY(host.isNull());
            return;
        }
        QVERIFY(f.server->waitForRequest(QStringLiteral("send.php")));
        const QMap<QString, QString> expected{
            {"ID", "31"}, {"MESSAGE", sent}, {"STAFF", "0"},       {"TYPE", "4"},
            {"NAME", ""}, {"CONTENT", ""},   {"OPERATORID", "42"},
        };
        QCOMPARE(f.server->lastRequest(QStringLiteral("send.php")).fields, expected);
        QTRY_VERIFY(host.isNull());
        // A pushed page is not written into the history when it is sent.
        QVERIFY(view->chatHistory()->lines().isEmpty());
    }

    // Send link: exactly the five pieces, untrimmed fields, as type 6; the history later shows
    // the description only.
    void sendLink() {
        // The blanks at the ends and the characters ?, &, % and + are those that trimming or a
        // slip in form encoding would change.
        const QString url = QStringLiteral(" http://x.example/?a=1&b=2");
        const QString desc = QStringLiteral("50% off + more ");
        const QString message = "<a href=\"" + url + "\" target=\"blank\">" + desc + "</a>";
        // The screen's first poll takes the reply that never comes, so the line can't appear
        // early. The second reply waits for the poll started by hand after the link has been sent.
        f.server->queueReply(QStringLiteral("chat.php"), RecordingServer::Reply::neverAnswer());
        f.server->queueReply(QStringLiteral("chat.php"), RecordingServer::Reply::xml(f.chatXml(
                                                             "31", "8", {"Ann|6|" + message})));
        ConvoloManager::userSettings()->setChatTimerInterval(60000);
        ChatView *view = openChat(loneEntry("<User ID=\"31\">Eve</User>"));
        view->sendLinkBtnClickHandler();
        QPointer<CustomCallout> host = openPanel(QStringLiteral("SendLinkView"));
        QVERIFY(host && !host->isModal());
        auto *panel = qobject_cast<SendLinkView *>(host->contentView());
        panel->setLinkURL(url);
        panel->setLinkDesc(desc);
        panel->okBtnClickHandler();
        QVERIFY(f.server->waitForRequest(QStringLiteral("send.php")));
        const auto sent = f.server->lastRequest(QStringLiteral("send.php"));
        QCOMPARE(sent.field("MESSAGE"), message);
        QCOMPARE(sent.field("TYPE"), QStringLiteral("6"));
        QCOMPARE(sent.field("ID"), QStringLiteral("31"));
        QCOMPARE(sent.field("OPERATORID"), QStringLiteral("42"));
        QTRY_VERIFY(host.isNull());

        // The first poll will never be answered, so the timer is freed by hand; while it counts as
        // busy, the tick wouldn't start the next poll.
        view->chatTimer()->setIsRequestCompleted(true);
        view->chatTimer()->onTick();
        QVERIFY(answered(view));
        QCOMPARE(view->chatHistory()->lines(), QStringList{"Ann : " + desc + "\n"});
    }

    // The panels act only over their chat screen: they close when it is left or covered.
    void panelsNeedAChatScreen() {
        ChatView *view = openChat(loneEntry("<User ID=\"31\">Eve</User>"));
        view->pushBtnClickHandler();
        view->sendLinkBtnClickHandler();
        QPointer<CustomCallout> push = openPanel(QStringLiteral("PushPageView"));
        QPointer<CustomCallout> link = openPanel(QStringLiteral("SendLinkView"));
        QVERIFY(push && link);
        // Filled in so that a panel acting on its own while it closes would have a valid address
        // to send, and the count below would show it.
        qobject_cast<PushPageView *>(push->contentView())->setLinkURL("http://x.example/");
        // Another screen over the chat: the chat's panels go with it, and nothing is sent.
        screens()->push(new DashboardView);
        // The panel must be closed by now, but its object may be destroyed later, so either state
        // is accepted.
        QVERIFY(push.isNull() || !push->isOpen());
        QVERIFY(link.isNull() || !link->isOpen());
        QTest::qWait(200);
        QCOMPARE(f.server->requestCount(QStringLiteral("send.php")), 0);
    }

    // Terminate asks first: No changes nothing, Yes ends the chat and closes the panel.
    void terminateConfirmation_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void terminateConfirmation() {
        QFETCH(bool, yes);
        ChatView *view = openListedChat();
        QVERIFY(view);
        // Yes destroys the screen, so its end is watched through a QPointer; after No the plain
        // pointer stays valid.
        const QPointer<ChatView> screen(view);
        ChatTimer *timer = view->chatTimer();
        view->terminateChatBtnClickHandler();
        QPointer<CustomCallout> host = openPanel(QStringLiteral("TerminateChatConfirmationView"));
        QVERIFY(host && !host->isModal());
        QCOMPARE(host->chatView(), view);
        auto *panel = qobject_cast<TerminateChatConfirmationView *>(host->contentView());
        QCOMPARE(panel->errorText(), text("ARE_YOU_SURE_YOU_WANT_TO_TERMINATE_CHAT"));
        if (yes)
            panel->yesBtnClickHandler();
        else
            panel->noBtnClickHandler();
        QTRY_VERIFY(host.isNull());
        // After No the chat goes on as before: same screen in front, same timer, still tied to
        // that screen, and no request to the server.
        if (!yes) {
            QTest::qWait(200);
            QCOMPARE(f.server->requestCount(QStringLiteral("session.php")), 0);
            QCOMPARE(screens()->activeView(), view);
            QCOMPARE(f.timers().value(12), timer);
            QCOMPARE(timer->chatView(), view);
            return;
        }
        QVERIFY(f.server->waitForRequest(QStringLiteral("session.php")));
        QTRY_VERIFY(screen.isNull());
        // Chat 12 was the only one listed, so ending it leaves no timer at all.
        QVERIFY(f.timers().isEmpty());
    }

    // Each message a bubble: its side by sender (the visitor, the operator, anyone else), the
    // sender's name once per run, the time it arrived, and a page or link as a chip that opens
    // only an http or https address.
    void bubbles_data() {
        // The last three columns hold one character per message. Sides are V for the visitor, O
        // for the operator and X for anyone else; runs has 1 where a sender's run begins; openable
        // is y or n, or - where it isn't checked. Bob, Bob, Ann thus gives VVO and 101.
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<QString>("sides");
        QTest::addColumn<QString>("runs");
        QTest::addColumn<QString>("openable");
        QTest::newRow("visitor then operator")
            << QStringList{"Bob||hi", "Bob||there", "Ann||hello"} << QStringList{} << "VVO"
            << "101"
            << "---";
        QTest::newRow("a colleague between")
            << QStringList{"Bob||a", "Sam||b", "Bob||c"} << QStringList{} << "VXV"
            << "111"
            << "---";
        // The second reply starts with Bob again, whose run began in the first, so his new bubble
        // gets 0: runs are judged against the last line in the history, not per reply.
        QTest::newRow("a run goes on into the next reply")
            << QStringList{"Bob||a"} << QStringList{"Bob||b", "Ann||c"} << "VVO"
            << "101"
            << "---";
        QTest::newRow("page and link")
            << QStringList{"Ann|4|http://shop.example/p",
                           "Ann|6|<a href=\"https://shop.example/size\" target=\"blank\">Sizes</a>"}
            << QStringList{} << "OO"
            << "10"
            << "yy";
        QTest::newRow("addresses not opened")
            << QStringList{"Bob|6|<a href=\"javascript:alert(1)\">x</a>",
                           "Bob|4|file:///etc/passwd", "Bob|6|no anchor at all"}
            << QStringList{} << "VVV"
            << "100"
            << "nnn";
        // Names are compared exactly, so neither the lower-case "ann" nor "Ann " with a blank is
        // the operator Ann. They also differ from each other, so each begins a run.
        QTest::newRow("a name like the operator's is not the operator")
            << QStringList{"ann||hi", "Ann ||there"} << QStringList{} << "XX"
            << "11"
            << "--";
    }
    void bubbles() {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(QString, sides);
        QFETCH(QString, runs);
        QFETCH(QString, openable);
        // Set before any message arrives, because the side of a bubble depends on this name; the
        // visitor's name, Bob, comes from the listed entry.
        ConvoloManager::getInstance()->setOperatorName(QStringLiteral("Ann"));
        // One second earlier than now, as a margin for the comparison with the arrival times.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        ChatView *view =
            openListedChat({RecordingServer::Reply::xml(ChatsFixture::chatXml("12", "5", first))});
        QVERIFY(view);
        QTRY_COMPARE(view->chatHistory()->count(), int(first.size()));
        // Given straight to the result handler instead of through a poll, so the rows are there as
        // soon as the call returns and need no waiting.
        if (!second.isEmpty())
            view->chatReceivedResultHandler(
                ChatsFixture::parsed(ChatsFixture::chatXml("12", "6", second)));
        QCOMPARE(view->chatHistory()->count(), int(sides.size()));
        ChatViewHistory *history = view->chatHistory();
        for (int row = 0; row < history->count(); ++row) {
            const QModelIndex at = history->index(row);
            const int side = at.data(ChatViewHistory::SideRole).toInt();
            QCOMPARE(QString(side == ChatViewHistory::Visitor ? 'V'
                             : side == ChatViewHistory::Own   ? 'O'
                                                              : 'X'),
                     QString(sides.at(row)));
            QCOMPARE(at.data(ChatViewHistory::FirstOfRunRole).toBool(), runs.at(row) == '1');
            QVERIFY(history->at(row).arrived >= before);
            QCOMPARE(at.data(ChatViewHistory::TimeRole).toString(),
                     QLocale().toString(history->at(row).arrived.time(), QLocale::ShortFormat));
            // What an assistive program reads: the sender and the text.
            const QString spoken = at.data(ChatViewHistory::AccessibleTextRole).toString();
            QVERIFY2(spoken.startsWith(history->at(row).sender + QStringLiteral(", ")),
                     qPrintable(spoken));
            QVERIFY(spoken.contains(at.data(ChatViewHistory::BodyRole).toString()));
            // Plain messages have no address, so their rows skip this check.
            if (openable.at(row) != '-')
                QCOMPARE(at.data(ChatViewHistory::UrlOpenableRole).toBool(),
                         openable.at(row) == 'y');
        }
        // The plain lines stay as they were.
        QVERIFY(history->lines().constFirst().endsWith(QLatin1Char('\n')));
    }

    // A link opens only when asked, and only over http or https, in the desktop's browser.
    void linksOpenOnlyWhenAsked() {
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        // Registered as well so that an address opened by mistake would land in the catcher and be
        // counted.
        QDesktopServices::setUrlHandler(QStringLiteral("javascript"), &catcher, "open");
        ChatView *view = openListedChat({RecordingServer::Reply::xml(ChatsFixture::chatXml(
            "12", "5",
            {"Ann|6|<a href=\"https://shop.example/size\">Sizes</a>",
             "Bob|6|<a href=\"javascript:alert(1)\">x</a>", "Bob||https://shop.example/plain"}))});
        QVERIFY(view);
        QTRY_COMPARE(view->chatHistory()->count(), 3);
        QVERIFY(catcher.opened.isEmpty());
        QVERIFY(view->openLink(0));
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://shop.example/size"))});
        // The script address is refused, row 2 is a plain line without a link, and row 7 lies
        // beyond the three messages; each gives false and opens nothing.
        QVERIFY(!view->openLink(1));
        QVERIFY(!view->openLink(2)); // a text that looks like an address is only text
        QVERIFY(!view->openLink(7));
        QCOMPARE(catcher.opened.size(), 1);
        // Handlers hold for the whole process and these point to a local object, so they are
        // removed before it goes out of scope.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("javascript"));
    }

    // Enter sends; Shift+Enter is a line break in the message.
    void enterSendsShiftEnterBreaks() {
        ChatView *view = openListedChat();
        QVERIFY(view);
        // The result tells whether the key-down is taken from the input: true for Enter on its
        // own, false for keys that should have their usual effect. The keypad's Enter carries a
        // modifier too, but only Shift makes a line break.
        QVERIFY(view->chatToBeSentTxtInputKeyDownHandler(Qt::Key_Return, Qt::NoModifier));
        QVERIFY(view->chatToBeSentTxtInputKeyDownHandler(Qt::Key_Enter, Qt::KeypadModifier));
        QVERIFY(!view->chatToBeSentTxtInputKeyDownHandler(Qt::Key_Return, Qt::ShiftModifier));
        QVERIFY(!view->chatToBeSentTxtInputKeyDownHandler(Qt::Key_A, Qt::NoModifier));
        // Later checks count from here, so they don't depend on what was sent before.
        const int sent = f.server->requestCount(QStringLiteral("send.php"));
        // The text already ends in the line break that Shift+Enter put in, as it would when the
        // key goes up. The message must stay unsent and the button on.
        view->setChatToBeSentText(QStringLiteral("first line\n"));
        view->chatToBeSentTxtInputKeyUpHandler(Qt::Key_Return, Qt::ShiftModifier);
        QTest::qWait(200);
        QCOMPARE(f.server->requestCount(QStringLiteral("send.php")), sent);
        QVERIFY(view->sendBtnEnableFlag());
        // Trimming affects only the ends of a message, so the line break between the two lines has
        // to arrive at the server unchanged.
        view->setChatToBeSentText(QStringLiteral("first line\nsecond"));
        view->chatToBeSentTxtInputKeyUpHandler(Qt::Key_Return, Qt::NoModifier);
        QVERIFY(f.server->waitForRequest(QStringLiteral("send.php"), sent + 1));
        QCOMPARE(f.server->requests(QStringLiteral("send.php")).last().field("MESSAGE"),
                 QStringLiteral("first line\nsecond"));
    }
};

QTEST_MAIN(TestChatView)
#include "tst_chat_view.moc"
