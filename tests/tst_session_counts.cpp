/*
 * Drives the sessions screen against a recording server and reads back, from the row itself, the
 * unseen-line badge and the accessible name. Each test starts signed in on that screen with empty
 * chat replies as the default, so lines arrive only when a test supplies them. A test hands a
 * made-up reply to a forced poll of chat 301, then looks the row up by its label and compares what
 * it shows. The order matters: the row and its chat timer must exist before a poll can be forced,
 * and the chat must not be open.
 */
#include "ChatTimer.h"
#include "ConsoleTour.h"
#include "Utility.h"

#include <QAccessible>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Links the statically built QML module into the test; without the import its types would not be
// registered.
Q_IMPORT_QML_PLUGIN(ConvoloPlugin)

// The sessions screen's rows count the lines that came from the visitor or others while the
// chat was not on screen: polled in the background, cleared by opening the chat, dropped when
// the chat ends. The operator's own lines are not news.
class TestSessionCounts : public QObject {
    Q_OBJECT

    ConsoleTour m_tour;

    // Finds the row by its label text, or null when the name is not listed. Callers look it up
    // anew each time instead of keeping the pointer across a list refresh.
    QQuickItem *onlineRow(const QString &name) const {
        for (QQuickItem *row : m_tour.window()->items(QStringLiteral("onlineRow")))
            if (m_tour.window()->item(QStringLiteral("rowLabel"), row)->property("text") == name)
                return row;
        return nullptr;
    }
    // What the row shows: its count badge's number, 0 without one.
    int shownCount(const QString &name) const {
        QQuickItem *row = onlineRow(name);
        // -1 keeps a missing row apart from a row without a badge, so a comparison with 0 also
        // proves that the row is there.
        if (!row)
            return -1;
        QQuickItem *badge = m_tour.window()->item(QStringLiteral("unseenLinesBadge"), row);
        return badge && badge->isVisible() ? badge->property("count").toInt() : 0;
    }
    QString accessibleName(const QString &name) const {
        QQuickItem *row = onlineRow(name);
        QAccessibleInterface *iface = row ? QAccessible::queryAccessibleInterface(row) : nullptr;
        return iface ? iface->text(QAccessible::Name) : QString();
    }
    // Builds a chat reply for user 301 with one line per sender; an empty list gives a reply with
    // no lines. Names go in unescaped, so they must not hold XML special characters.
    static QByteArray lines(const QStringList &senders) {
        QByteArray body = "<Messages User=\"301\" ID=\"40\">";
        for (const QString &sender : senders)
            body += "<Message Username=\"" + sender.toUtf8() + "\" messageType=\"1\">hi</Message>";
        return body + "</Messages>";
    }
    // One background poll of Carla's chat, answered with `reply`.
    bool pollCarla(const QByteArray &reply) {
        ChatTimer *timer = ConvoloMobile::instance()->chatTimersDictionary().value(301);
        // With a view attached the chat is on screen, and the poll would not be a background one.
        if (!timer || timer->chatView())
            return false;
        // Counted before the tick, so that the wait below needs one more request than were already
        // made.
        const int before = m_tour.server()->requestCount(QStringLiteral("chat.php"));
        m_tour.server()->queueReply(QStringLiteral("chat.php"), RecordingServer::Reply::xml(reply));
        // Lets a request already under way finish before the next is forced.
        if (!QTest::qWaitFor([timer] { return timer->isRequestCompleted(); }))
            return false;
        // Ticks by hand instead of waiting for the timer's interval.
        timer->onTick();
        // Arrival is awaited before completion, because the completed state may still be that of
        // the previous request.
        return m_tour.server()->waitForRequest(QStringLiteral("chat.php"), before + 1) &&
               QTest::qWaitFor([timer] { return timer->isRequestCompleted(); });
    }

private slots:
    void init() {
        QVERIFY(m_tour.start());
        // Only the background polls this test makes bring lines.
        m_tour.server()->setDefaultReply(QStringLiteral("chat.php"),
                                         RecordingServer::Reply::xml("<Messages/>"));
        QVERIFY(m_tour.signIn());
        qobject_cast<DashboardView *>(ConvoloMobile::instance()->activeView())
            ->sessionsBtnClickHandler();
        QVERIFY(m_tour.window()->settle());
        // Both are needed by the tests: the row to read the count from, the timer for pollCarla().
        QTRY_VERIFY(onlineRow(QStringLiteral("Carla")));
        QTRY_VERIFY(ConvoloMobile::instance()->chatTimersDictionary().value(301));
    }
    void cleanup() { m_tour.stop(); }

    void countsLinesFromOthers_data() {
        QTest::addColumn<QList<QStringList>>("polls");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("name");
        const QString carla = QStringLiteral("Carla");
        const QString ann = QStringLiteral("Ann Operator");
        const QString bruno = QStringLiteral("Bruno Silva");
        QTest::newRow("one visitor line")
            << QList<QStringList>{{carla}} << 1 << QStringLiteral("Carla, 1 new message");
        QTest::newRow("adds up over polls") << QList<QStringList>{{carla, carla}, {carla}} << 3
                                            << QStringLiteral("Carla, 3 new messages");
        QTest::newRow("own lines are not news") << QList<QStringList>{{ann, ann}} << 0 << carla;
        // One line from Bruno in the first poll and one from Carla in the second make 2; Ann's two
        // add nothing.
        QTest::newRow("a colleague's count, own do not")
            << QList<QStringList>{{ann, bruno}, {carla, ann}} << 2
            << QStringLiteral("Carla, 2 new messages");
        QTest::newRow("nothing new") << QList<QStringList>{{}} << 0 << carla;
    }
    void countsLinesFromOthers() {
        QFETCH(QList<QStringList>, polls);
        QFETCH(int, count);
        QFETCH(QString, name);
        for (const QStringList &senders : polls)
            QVERIFY(pollCarla(lines(senders)));
        QTRY_COMPARE(shownCount(QStringLiteral("Carla")), count);
        QCOMPARE(accessibleName(QStringLiteral("Carla")), name);
        // Only Carla's chat had lines.
        QCOMPARE(shownCount(QStringLiteral("Frank")), 0);
        QCOMPARE(accessibleName(QStringLiteral("Frank")), QStringLiteral("Frank"));

        // In the operator's language.
        ConvoloMobile::instance()->resManager()->setLocale(QStringLiteral("es_ES"));
        // The expected text is the plural form, so rows with a count of 0 or 1 skip it.
        if (count > 1)
            QTRY_COMPARE(accessibleName(QStringLiteral("Carla")),
                         QStringLiteral("Carla, %1 mensajes nuevos").arg(count));
        ConvoloMobile::instance()->resManager()->setLocale(QStringLiteral("en_US"));
    }

    // Opening the chat clears the count; lines while it is on screen do not count; lines
    // after it was left count from nothing; a chat that ends drops its count.
    void openedClearedEnded() {
        ConvoloMobile *app = ConvoloMobile::instance();
        QVERIFY(pollCarla(lines({QStringLiteral("Carla"), QStringLiteral("Carla")})));
        QTRY_COMPARE(shownCount(QStringLiteral("Carla")), 2);

        // Every poll now brings two lines, so lines keep coming while the chat is open.
        m_tour.server()->setDefaultReply(QStringLiteral("chat.php"),
                                         RecordingServer::Reply::xml(lines({"Carla", "Carla"})));
        m_tour.window()->click(
            m_tour.window()->item(QStringLiteral("chatBtn"), onlineRow(QStringLiteral("Carla"))));
        QTRY_VERIFY(qobject_cast<ChatView *>(app->activeView()));
        auto *chat = qobject_cast<ChatView *>(app->activeView());
        // Lines have demonstrably reached the open chat, which gives the empty unseen list below
        // its meaning.
        QTRY_VERIFY(chat->chatHistory()->count() >= 2);
        QVERIFY(app->unseenChatLines().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(app->openCallouts().isEmpty(), 10000);
        // Set before going back, so that later polls by the timer itself add nothing to the count.
        m_tour.server()->setDefaultReply(QStringLiteral("chat.php"),
                                         RecordingServer::Reply::xml("<Messages/>"));
        app->backBtnClickHandler();
        QTRY_VERIFY(qobject_cast<SessionsView *>(app->activeView()));
        QTRY_COMPARE(shownCount(QStringLiteral("Carla")), 0);
        QCOMPARE(accessibleName(QStringLiteral("Carla")), QStringLiteral("Carla"));

        // One new line must show 1, not 3: the two read earlier are gone from the count.
        QVERIFY(pollCarla(lines({QStringLiteral("Carla")})));
        QTRY_COMPARE(shownCount(QStringLiteral("Carla")), 1);

        // The server no longer lists the chat: its count goes with it, and does not come back
        // when the chat is listed again.
        m_tour.server()->setDefaultReply(
            QStringLiteral("users.php"),
            RecordingServer::Reply::xml(
                "<Users><Staff><User ID=\"7\">Ann Operator</User></Staff><Pending/>"
                "<Online><User ID=\"302\" id_service=\"1\">Frank</User></Online>"
                "<Transferred/></Users>"));
        Utility::sendUsersRequest();
        QTRY_VERIFY(!onlineRow(QStringLiteral("Carla")));
        // Checks the stored count as well, since a vanished row alone would not show that it was
        // dropped.
        QVERIFY(!app->unseenChatLines().contains(301));
        m_tour.setLists(false);
        Utility::sendUsersRequest();
        QTRY_VERIFY(onlineRow(QStringLiteral("Carla")));
        // The count was 1 when the chat ended, so 0 shows that the old value was not picked up
        // again.
        QCOMPARE(shownCount(QStringLiteral("Carla")), 0);
    }
};

QTEST_MAIN(TestSessionCounts)
#include "tst_session_counts.moc"
