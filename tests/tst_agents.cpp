/*
 * Feeds users replies to the application and checks that the Staff entries come out as agent
 * names, first in the list model and then as labels on the loaded screen. The model test hands
 * parsed XML straight to the reply handler; the window test lets the users timer fetch it from a
 * local recording server. Both look at the same shared list held by the application singleton, so
 * the singletons are reset before a test runs.
 */
#include "AgentsView.h"
#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "DBManager.h"
#include "HttpRespHandlers.h"
#include "RecordingServer.h"
#include "ScreenWindow.h"
#include "TestEnv.h"
#include "UserSettings.h"
#include "UsersManager.h"
#include "XMLList.h"

#include "support/ReplyEntries.h"
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Pulls in the statically linked QML module, which the linker could otherwise drop; the window
// test needs its types to load the screen.
Q_IMPORT_QML_PLUGIN(ConvoloPlugin)

// The agents screen follows the users poll: one line per agent, the operator included.
class TestAgents : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // A failed QVERIFY2 returns from this helper only, so the calling test runs on and fails again
    // at its own comparison.
    static void usersReply(const QString &body) {
        const XmlEntry reply = ReplyEntries::read(body.toUtf8(), 2);
        QVERIFY2(!reply.isNull(), qPrintable(body));
        HttpRespHandlers().usersResultHandler(reply);
    }
    static QStringList shownNames(const ScreenWindow &w) {
        QStringList names;
        for (QQuickItem *label : w.items(QStringLiteral("agentNameLabel")))
            names << label->property("text").toString();
        return names;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void init() {
        TestEnv::resetSingletons();
        DBManager::getInstance()->setDatabaseDirectory(m_dir.path());
        ConvoloMobile::instance()->resManager()->setLocale(QStringLiteral("en_US"));
        // The replies below give "Me Myself" this same ID 12, which makes the operator one of the
        // listed agents.
        ConvoloManager::getInstance()->setOperatorId(12);
    }

    void agentsFollowTheUsersPoll_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("names");

        QTest::newRow("operator listed like any agent")
            << "<Users><Staff><User ID=\"12\">Me Myself</User><User ID=\"13\">Ann</User></Staff>"
               "</Users>"
            << QStringList{"Me Myself", "Ann"};
        // The second group has the lower ID and the earlier name, so a list sorted by either would
        // give A, B and fail.
        QTest::newRow("groups taken in order")
            << "<Users><Staff><User ID=\"2\">B</User></Staff><Online/>"
               "<Staff><User ID=\"1\">A</User></Staff></Users>"
            << QStringList{"B", "A"};
        QTest::newRow("no staff group empties the list")
            << "<Users><Online><User ID=\"5\">Visitor</User></Online></Users>" << QStringList{};
        QTest::newRow("markup in a name stays text")
            << "<Users><Staff><User ID=\"3\">&lt;b&gt;Bo&lt;/b&gt;</User></Staff></Users>"
            << QStringList{"<b>Bo</b>"};
    }
    void agentsFollowTheUsersPoll() {
        QFETCH(QString, reply);
        QFETCH(QStringList, names);
        AgentsView view;
        XMLList *list = view.agentsList();
        QCOMPARE(list, ConvoloMobile::instance()->agentsXMLList());
        // Nothing before the first users reply of the run.
        QCOMPARE(list->count(), 0);
        // Leaves one agent in the list first, so a reply that added to the list instead of
        // replacing it would show "Earlier" in the result.
        usersReply("<Users><Staff><User ID=\"99\">Earlier</User></Staff></Users>");
        usersReply(reply);
        QStringList got;
        for (int row = 0; row < list->count(); ++row)
            got << list->data(list->index(row), XMLList::TextRole).toString();
        QCOMPARE(got, names);
    }

    void agentsScreenInAWindow() {
        ConvoloMobile *app = ConvoloMobile::instance();
        // The view goes on the stack before the window loads, so the agents screen is there to be
        // looked up.
        app->screenStack()->push(new AgentsView);
        ScreenWindow w;
        QVERIFY(w.load());
        QVERIFY(w.item("agentsList"));
        QVERIFY(w.item("noAgentsLabel"));
        QCOMPARE(shownNames(w), QStringList());

        // The agents come with the users poll from the server.
        RecordingServer server;
        ConvoloManager::userSettings()->setServerURL(server.url());
        ConvoloManager::userSettings()->setServerPath(QStringLiteral("chat/"));
        server.setDefaultReply("users.php",
                               RecordingServer::Reply::xml(
                                   "<Users><Staff><User ID=\"12\">Me Myself</User><User ID=\"13\">"
                                   "Ann &lt;img src=x&gt;</User><User ID=\"14\">Bob</User></Staff>"
                                   "</Users>"));
        UserTimer *poll = UsersManager::getInstance()->userTimer();
        poll->startTimer();
        QTRY_COMPARE(shownNames(w), QStringList({"Me Myself", "Ann <img src=x>", "Bob"}));
        // Equal text alone would not prove this: a label set to rich text also returns its source
        // string from the text property.
        for (QQuickItem *label : w.items("agentNameLabel"))
            QCOMPARE(label->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(!w.item("noAgentsLabel"));
        w.savePicture("agents");

        // A reply without agents empties the list while the screen shows it.
        server.setDefaultReply("users.php", RecordingServer::Reply::xml("<Users/>"));
        // Restarting asks for the changed reply now instead of after a full timer period.
        poll->restartTimer();
        QTRY_COMPARE(shownNames(w), QStringList());
        poll->stopTimer();
        QVERIFY(w.item("noAgentsLabel"));
        app->screenStack()->pop();
    }

    void cleanupTestCase() { TestEnv::resetSingletons(); }
};

QTEST_MAIN(TestAgents)
#include "tst_agents.moc"
