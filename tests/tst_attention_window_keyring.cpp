// What an operator sees of the alerts in the real window (offscreen), worked by touch: the
// counts on the dashboard, the sessions tabs and the window title, and a saved reply put into a
// chat with two touches after it was written on the settings screen.

#include "SignInHarness.h"
#include "support/ReplyEntries.h"

#include "ChatView.h"
#include "DashboardView.h"
#include "HttpRespHandlers.h"
#include "QuickRepliesView.h"
#include "SessionCounts.h"
#include "SessionsView.h"
#include "SettingsView.h"
#include "Utility.h"
#include "XMLList.h"

#include <QQmlContext>
#include <QQmlProperty>
#include <QtQml/qqmlextensionplugin.h>

// The QML module is linked in as a static plugin, so nothing would pull it into the program or
// register its types without this reference.
Q_IMPORT_QML_PLUGIN(ConvoloPlugin)

using namespace harness;

namespace {
const QString kUsers = QStringLiteral("users.php");
const QString kChat = QStringLiteral("chat.php");

// Joins the three parts into one user list without escaping them, so callers pass finished User
// elements. An empty part leaves an empty section: usersReply({}, online, {}) lists only chats in
// progress.
QByteArray usersReply(const QByteArray &pending, const QByteArray &online,
                      const QByteArray &transferred) {
    return "<Users><Pending>" + pending + "</Pending><Online>" + online + "</Online><Transferred>" +
           transferred + "</Transferred></Users>";
}
} // namespace

class TestAttentionWindow : public QObject {
    Q_OBJECT

    struct SignedIn : SignedInWindow {
        // Touches a control once it shows, after the screens have stopped moving.
        bool touch(const QString &name) {
            QQuickItem *item = nullptr;
            // The lambda looks the item up afresh on each try, because the screen holding it may
            // not exist yet, and leaves the result in item. Only once it is visible does the short
            // circuit let settled() be asked.
            if (!QTest::qWaitFor([&] { return (item = w.findItem(name)) && item->isVisible(); },
                                 3000) ||
                !w.settled())
                return false;
            QTest::qWait(50);
            // The waits above run the event loop, in which a screen may replace its items, so the
            // pointer found earlier isn't relied on.
            item = w.findItem(name);
            // A disabled control makes the touch fail here, instead of a click without effect
            // showing up as a puzzling failure later.
            if (!item->isEnabled())
                return false;
            w.click(item);
            return true;
        }
        // A missing item reads as an empty string, just like an empty field, so comparing with an
        // empty text doesn't prove that the item is there.
        QString text(const QString &name) const {
            QQuickItem *item = w.findItem(name);
            return item ? item->property("text").toString() : QString();
        }
    };

private slots:
    void cleanup() { TestEnv::resetSingletons(); }

    // Two waiting, one transferred, one chat with a new message: the dashboard, the tabs and
    // the title say so, and follow when the chat is read.
    void countsAtAGlance() {
        SignedIn s;
        QVERIFY(s.start());
        // The queued reply below is used up first and this default answers the polls after it, so
        // the message arrives once. Both are in place before user 9 is listed, since listing a
        // chat in progress starts its polling.
        s.run.server.setDefaultReply(kChat,
                                     RecordingServer::Reply::xml("<Chat User=\"9\" ID=\"0\"/>"));
        s.run.server.queueReply(
            kChat,
            RecordingServer::Reply::xml(
                "<Chat User=\"9\" ID=\"12\"><Message Username=\"Bo\">hello</Message></Chat>"));
        s.run.server.setDefaultReply(
            kUsers, RecordingServer::Reply::xml(
                        usersReply("<User ID=\"7\">Ann</User><User ID=\"8\">Cy</User>",
                                   "<User ID=\"9\">Bo</User>", "<User ID=\"5\">Di</User>")));
        // Counted before asking, so that the wait below needs one more request and isn't met by
        // those made while signing in.
        const int polls = s.run.server.requestCount(kUsers);
        Utility::sendUsersRequest();
        QVERIFY(s.run.server.waitForRequest(kUsers, polls + 1));
        QTRY_COMPARE(s.app->sessionCounts()->unseenCount(), 1);

        // Two waiting, one transferred and one chat with an unseen message make 4.
        QTRY_COMPARE(s.text("sessionsBtn"), QStringLiteral("Chats (4)"));
        QCOMPARE(s.w.window->title(), QStringLiteral("(4) Online – Convolo Mobile"));
        QVERIFY(s.w.findItem(QStringLiteral("newMsgArrivedImg"))->isVisible());
        s.w.save(QStringLiteral("counts_dashboard"));

        QVERIFY(s.touch(QStringLiteral("sessionsBtn")));
        QTRY_VERIFY(qobject_cast<SessionsView *>(s.app->activeView()));
        // Gives the text of the first item inside the badge. A badge that is missing or not shown
        // gives "hidden", which can't be mistaken for a count.
        const auto badge = [&](const char *name) {
            QQuickItem *b = s.w.findItem(QString::fromLatin1(name));
            return b && b->isVisible()
                       ? b->findChildren<QQuickItem *>().value(0)->property("text").toString()
                       : QStringLiteral("hidden");
        };
        // Accessible.name is an attached property, which a plain property() call doesn't reach.
        // QQmlProperty resolves it through the item's own QML context, where the name Accessible
        // is imported.
        const auto heard = [&](const char *name) {
            return QQmlProperty(s.w.findItem(QString::fromLatin1(name)), "Accessible.name",
                                qmlContext(s.w.findItem(QString::fromLatin1(name))))
                .read()
                .toString();
        };
        QTRY_COMPARE(badge("onlineCountBadge"), QStringLiteral("1"));
        QCOMPARE(badge("waitingCountBadge"), QStringLiteral("2"));
        QCOMPARE(badge("transferredCountBadge"), QStringLiteral("1"));
        // The spoken name carries the number, while the visible label stays plain because the
        // badge beside it shows the count.
        QCOMPARE(heard("waitingTabBtn"), QStringLiteral("Waiting (2)"));
        QCOMPARE(s.text("waitingTabBtn"), QStringLiteral("Waiting"));
        QVERIFY(s.w.settled());
        QTest::qWait(300);
        s.w.save(QStringLiteral("counts_sessions"));

        // Reading the chat clears its flag: one count less everywhere.
        const int row = s.app->onlineVisitorsXMLList()->indexOfId(QStringLiteral("9"));
        QVERIFY(row >= 0);
        s.app->screenStack()->push(
            new ChatView,
            QVariantMap{{QStringLiteral("selectedUser"),
                         QVariant::fromValue(s.app->onlineVisitorsXMLList()->at(row))}});
        // Two waiting and one transferred remain: 4 - 1 = 3.
        QTRY_COMPARE(s.w.window->title(), QStringLiteral("(3) Online – Convolo Mobile"));
        s.app->backBtnClickHandler();
        // Bo's chat is still in progress, so the badge going away shows that it counts chats with
        // unseen messages, not all listed ones.
        QTRY_COMPARE(badge("onlineCountBadge"), QStringLiteral("hidden"));
        QCOMPARE(heard("onlineTabBtn"), QStringLiteral("In progress"));
    }

    // Written on the settings screen, then put into a chat with two touches and sent.
    void savedReplyIntoAChat() {
        SignedIn s;
        QVERIFY(s.start());

        QVERIFY(s.touch(QStringLiteral("settingsBtn")));
        QTRY_VERIFY(qobject_cast<SettingsView *>(s.app->activeView()));
        QVERIFY(s.touch(QStringLiteral("alertTabBtn")));
        QVERIFY(s.touch(QStringLiteral("quickRepliesBtn")));
        QTRY_VERIFY(qobject_cast<QuickRepliesView *>(s.app->activeView()));
        for (const char *reply : {"Hello, how can I help?", "One moment please"}) {
            QVERIFY(s.touch(QStringLiteral("quickReplyTxtInput")));
            QTRY_VERIFY(s.w.findItem(QStringLiteral("quickReplyTxtInput"))->hasActiveFocus());
            typeText(s.w.window, QString::fromLatin1(reply));
            QVERIFY(s.touch(QStringLiteral("saveQuickReplyBtn")));
            QTRY_COMPARE(s.text("quickReplyTxtInput"), QString());
        }
        auto *screen = qobject_cast<QuickRepliesView *>(s.app->activeView());
        QCOMPARE(screen->replies()->count(), 2);
        s.w.save(QStringLiteral("quick_replies"));
        s.app->backBtnClickHandler();
        s.app->backBtnClickHandler();
        QTRY_VERIFY(qobject_cast<DashboardView *>(s.app->activeView()));

        // A chat in progress, opened; its first poll answered so the please-wait panel goes.
        s.run.server.setDefaultReply(kChat,
                                     RecordingServer::Reply::xml("<Chat User=\"9\" ID=\"0\"/>"));
        HttpRespHandlers().usersResultHandler(
            ReplyEntries::read(usersReply({}, "<User ID=\"9\">Bo</User>", {}), 2));
        s.app->screenStack()->push(
            new ChatView,
            QVariantMap{{QStringLiteral("selectedUser"),
                         QVariant::fromValue(s.app->onlineVisitorsXMLList()->at(0))}});
        QTRY_VERIFY_WITH_TIMEOUT(openPanels().isEmpty(), 6000);
        QVERIFY(s.touch(QStringLiteral("chatToBeSentTxtInput")));
        typeText(s.w.window, QStringLiteral("Hi Bo."));

        // Touch one: the saved replies; touch two: the reply.
        QVERIFY(s.touch(QStringLiteral("quickRepliesBtn")));
        QTRY_COMPARE(openPanels("QuickReplyPickerView").size(), 1);
        QVERIFY(Window::opened(s.w.findItem(QStringLiteral("quickReplyPickerList"))));
        const QList<QQuickItem *> replies = s.w.findVisible(QStringLiteral("quickReplyBtn"));
        QCOMPARE(replies.size(), 2);
        s.w.save(QStringLiteral("quick_reply_picker"));
        s.w.click(replies.at(1));
        QTRY_VERIFY(openPanels().isEmpty());
        QCOMPARE(s.text("chatToBeSentTxtInput"), QStringLiteral("Hi Bo. One moment please"));
        QVERIFY(s.w.findItem(QStringLiteral("sendChatBtn"))->isEnabled());

        QVERIFY(s.touch(QStringLiteral("sendChatBtn")));
        QVERIFY(s.run.server.waitForRequest(QStringLiteral("send.php")));
        QCOMPARE(
            s.run.server.lastRequest(QStringLiteral("send.php")).field(QStringLiteral("MESSAGE")),
            QStringLiteral("Hi Bo. One moment please"));
    }
};

QTEST_MAIN(TestAttentionWindow)
#include "tst_attention_window_keyring.moc"
