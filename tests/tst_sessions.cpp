#include "ActionFaults.h"
#include "ChatView.h"
#include "ChatsFixture.h"
#include "CustomCallout.h"
#include "DashboardView.h"
#include "DeviceInfo.h"
#include "MD5.h"
#include "Platform.h"
#include "ResourceManager.h"
#include "ScreenStack.h"
#include "SessionsListItemRenderers.h"
#include "SessionsView.h"
#include "SessionsViewLists.h"
#include "TransferView.h"
#include "UserTimer.h"
#include "XMLList.h"

#include <QPointer>
#include <QSignalSpy>

namespace {
class DensityDevice : public DeviceInfo {
public:
    explicit DensityDevice(int density)
        : m_density(density) {}
    int densityClass() const override { return m_density; }
    QString platformId() const override { return QStringLiteral("LNX"); }
    QString manufacturer() const override { return {}; }
    bool isPortrait() const override { return true; }
    QSize screenResolution() const override { return {480, 800}; }

private:
    int m_density;
};

// A list screen over a list of the test's own.
class ListScreen : public SessionsListView {
public:
    using SessionsListView::SessionsListView;
    QUrl qmlSource() const override { return {}; }
};
} // namespace

// The sessions screen: tabs and titles, the Online tab's refresh, rows and their buttons, the
// accept and transfer replies.
class TestSessions : public QObject {
    Q_OBJECT
    ChatsFixture f;

    static QString text(const char *key) {
        return ChatsFixture::app()->resManager()->getString(QStringLiteral("resources"),
                                                            QString::fromLatin1(key));
    }
    static ScreenStack *screens() { return ChatsFixture::app()->screenStack(); }

    // What the server lists in this test: chats in progress, waiting and transferred.
    QByteArray lists() const {
        return f.usersXml({"12:Bob"}, {"20:Wes", "21:Kim"}, {"30:Tia"},
                          {"42:Ann (me)", "9:Joe", "8:Sue"});
    }
    // The sessions screen over the dashboard, once its first refresh is done.
    SessionsView *openSessions() {
        f.server->setDefaultReply(QStringLiteral("users.php"),
                                  RecordingServer::Reply::xml(lists()));
        if (screens()->depth() == 0)
            screens()->push(new DashboardView);
        auto *view = new SessionsView;
        screens()->push(view);
        // The explicit poll, then the one the restarted timer sends at once.
        if (!f.server->waitForRequest(QStringLiteral("users.php"), 2) ||
            !QTest::qWaitFor([] { return !ChatsFixture::app()->isUsersAPICalledExplicitly(); }))
            return nullptr;
        QTest::qWait(100);
        return view;
    }
    static SessionsListView *tab(SessionsView *view, int index) {
        return qobject_cast<SessionsListView *>(view->tabStack(index)->activeView());
    }
    template <typename R> static std::unique_ptr<R> row(SessionsListView *list, int index) {
        auto renderer = std::make_unique<R>();
        renderer->setListView(list);
        renderer->setRow(index);
        return renderer;
    }
    QList<RecordingServer::Request> usersRequests(const QString &action) const {
        QList<RecordingServer::Request> out;
        for (const auto &r : f.server->requests(QStringLiteral("users.php"))) {
            if (r.field(QStringLiteral("ACTION")) == action)
                out << r;
        }
        return out;
    }

private slots:
    void init() {
        f.setUp();
        f.server->setDefaultReply(QStringLiteral("chat.php"),
                                  RecordingServer::Reply::neverAnswer());
    }
    void cleanup() { f.tearDown(); }

    // The screen opens on Online with a refresh; each tab has its title; back on Online
    // refreshes again, and so does coming back to the screen on that tab.
    void tabsTitlesAndRefresh() {
        UserTimer *userTimer = UsersManager::getInstance()->userTimer();
        f.server->setDefaultReply(QStringLiteral("users.php"),
                                  RecordingServer::Reply::neverAnswer());
        userTimer->startTimer();
        QVERIFY(f.server->waitForRequest(QStringLiteral("users.php")));
        f.server->reset();
        f.server->setDefaultReply(QStringLiteral("users.php"),
                                  RecordingServer::Reply::xml(lists()).withDelay(200));
        screens()->push(new DashboardView);
        auto *view = new SessionsView;
        screens()->push(view);
        QCOMPARE(view->selectedIndex(), 0);
        QCOMPARE(view->title(), text("ACTION_BAR_TITLE_ONLINE"));
        QVERIFY(qobject_cast<OnlineVisitorsView *>(view->selectedTabActiveView()));
        QVERIFY(!userTimer->isRunning());
        QVERIFY(f.app()->isUsersAPICalledExplicitly());
        QVERIFY(f.server->waitForRequest(QStringLiteral("users.php")));
        QCOMPARE(f.server->lastRequest(QStringLiteral("users.php")).field("ACTION"), QString());
        QTRY_VERIFY(userTimer->isRunning());
        QVERIFY(f.server->waitForRequest(QStringLiteral("users.php"), 2));
        QCOMPARE(f.ids(f.app()->waitingVisitorsXMLList()), (QStringList{"20", "21"}));

        const struct {
            int index;
            const char *title;
            bool refresh;
        } steps[] = {{1, "ACTION_BAR_TITLE_WAITING", false},
                     {2, "ACTION_BAR_TITLE_TRANSFERRED", false},
                     {0, "ACTION_BAR_TITLE_ONLINE", true},
                     {1, "ACTION_BAR_TITLE_WAITING", false}};
        for (const auto &step : steps) {
            QTest::qWait(150);
            const int before = f.server->requestCount(QStringLiteral("users.php"));
            view->setSelectedIndex(step.index);
            QCOMPARE(view->title(), text(step.title));
            QCOMPARE(tab(view, step.index), view->selectedTabActiveView());
            QCOMPARE(f.app()->isUsersAPICalledExplicitly(), step.refresh);
            QCOMPARE(userTimer->isRunning(), !step.refresh);
            if (step.refresh) {
                QVERIFY(f.server->waitForRequest(QStringLiteral("users.php"), before + 2));
                QTRY_VERIFY(userTimer->isRunning());
            }
        }

        // Back from a chat on the Waiting tab: no refresh; on the Online tab: one.
        QTest::qWait(150);
        int before = f.server->requestCount(QStringLiteral("users.php"));
        screens()->push(new DashboardView);
        screens()->pop();
        QVERIFY(!f.app()->isUsersAPICalledExplicitly());
        view->setSelectedIndex(0);
        QVERIFY(f.server->waitForRequest(QStringLiteral("users.php"), before + 2));
        QTRY_VERIFY(userTimer->isRunning());
        QTest::qWait(150);
        before = f.server->requestCount(QStringLiteral("users.php"));
        screens()->push(new DashboardView);
        screens()->pop();
        QVERIFY(f.app()->isUsersAPICalledExplicitly());
        QVERIFY(f.server->waitForRequest(QStringLiteral("users.php"), before + 1));
    }

    // Selection follows the row touched, also through a list replacement; the labels are the
    // entries' own text.
    void selection() {
        SessionsView *view = openSessions();
        QVERIFY(view);
        SessionsListView *waiting = tab(view, 1);
        QCOMPARE(waiting->selectedRow(), -1);
        QCOMPARE(qobject_cast<WaitingVisitorsView *>(waiting)->waitingListLabelFunction(1),
                 QStringLiteral("Kim"));
        auto kim = row<WaitingVisitorsListItemRenderer>(waiting, 1);
        QCOMPARE(kim->label(), QStringLiteral("Kim"));
        QCOMPARE(kim->acceptBtnLabel(), text("BTN_TITLE_ACCEPT_CHAT"));
        kim->select();
        const XmlEntry selected = waiting->selectedUserNode();
        QCOMPARE(SessionEntry::idText(selected), QStringLiteral("21"));

        // A new reply with a newcomer ahead: the selection stays the same entry. Its row is
        // told when it moves, and only then (a list view given its current index again lays
        // itself out at once).
        QSignalSpy rowTold(waiting, &SessionsListView::selectedRowChanged);
        f.usersReply(f.usersXml({"12:Bob"}, {"19:Ian", "20:Wes", "21:Kim"}));
        QCOMPARE(waiting->selectedUserNode(), selected);
        QCOMPARE(waiting->selectedRow(), 2);
        QCOMPARE(rowTold.size(), 1);
        f.usersReply(f.usersXml({"12:Bob"}, {"19:Ian", "20:Wes", "21:Kim"}));
        QCOMPARE(waiting->selectedRow(), 2);
        QCOMPARE(rowTold.size(), 1);
    }

    // The marker shows exactly while the entry's child reads "true"; its picture follows the
    // density.
    void onlineRowMarker_data() {
        QTest::addColumn<QString>("user"); // the entry as the reply has it
        QTest::addColumn<int>("density");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("variant");
        const QString flagged = "<User ID=\"12\">Bob<newMsgArrived>true</newMsgArrived></User>";
        QTest::newRow("flagged, 160") << flagged << 160 << true << "low_resolution";
        QTest::newRow("flagged, 240") << flagged << 240 << true << "medium_resolution";
        QTest::newRow("flagged, 320") << flagged << 320 << true << "high_resolution";
        QTest::newRow("flagged, 480") << flagged << 480 << true << "high_resolution";
        QTest::newRow("not flagged")
            << "<User ID=\"12\">Bob<newMsgArrived>false</newMsgArrived></User>" << 160 << false
            << "low_resolution";
        QTest::newRow("no flag") << "<User ID=\"12\">Bob</User>" << 160 << false
                                 << "low_resolution";
        // The flag is the console's child: an attribute of that name, which the console never
        // clears, would keep the marker up after the chat was read.
        QTest::newRow("attribute true, child false")
            << "<User ID=\"12\" newMsgArrived=\"true\">Bob<newMsgArrived>false</newMsgArrived>"
               "</User>"
            << 160 << false << "low_resolution";
        QTest::newRow("attribute false, child true")
            << "<User ID=\"12\" newMsgArrived=\"false\">Bob<newMsgArrived>true</newMsgArrived>"
               "</User>"
            << 160 << true << "low_resolution";
    }
    void onlineRowMarker() {
        QFETCH(QString, user);
        QFETCH(int, density);
        QFETCH(bool, visible);
        QFETCH(QString, variant);
        Platform platform;
        platform.device = std::make_shared<DensityDevice>(density);
        f.app()->setPlatform(std::move(platform));
        const XmlEntry entry = ReplyEntries::one(user.toUtf8());
        XMLList list;
        list.setEntries(QList<XmlEntry>{entry});
        ListScreen screen(&list);
        OnlineVisitorsListItemRenderer renderer;
        renderer.setListView(&screen);
        renderer.setRow(0);
        QCOMPARE(renderer.label(), QStringLiteral("Bob"));
        QCOMPARE(renderer.newMsgArrivedMsgImgVisible(), visible);
        QVERIFY(renderer.newMsgArrivedMsgImgSource().toString().contains(
            variant + QStringLiteral("/new_msg_arrived")));
        QCOMPARE(renderer.chatBtnLabel(), text("BTN_TITLE_CHAT"));
        QCOMPARE(renderer.transferVisitorBtnLabel(), text("BTN_TITLE_TRANSFER"));
    }

    // Chat on a row selects it and opens the chat screen for its entry.
    void chatButton() {
        SessionsView *view = openSessions();
        QVERIFY(view);
        f.usersReply(f.usersXml({"12:Bob", "13:Eve:fr"}));
        SessionsListView *online = tab(view, 0);
        auto eve = row<OnlineVisitorsListItemRenderer>(online, 1);
        eve->chatBtnClickHandler();
        QCOMPARE(SessionEntry::idText(online->selectedUserNode()), QStringLiteral("13"));
        auto *chat = qobject_cast<ChatView *>(screens()->activeView());
        QVERIFY(chat);
        QCOMPARE(chat->userNode(), online->selectedUserNode());
        QCOMPARE(chat->viewTitle(), QStringLiteral("Eve"));
        QCOMPARE(chat->language(), QStringLiteral("French"));
    }

    // Accept from either tab, after a poll replaced the list under the selection: the entry
    // equal in content leaves that list, the selected one joins Online unflagged with its own
    // background timer.
    void accept_data() {
        QTest::addColumn<int>("tabIndex");
        QTest::addColumn<QString>("id");
        QTest::newRow("waiting") << 1 << "21";
        QTest::newRow("transferred") << 2 << "30";
    }
    void accept() {
        QFETCH(int, tabIndex);
        QFETCH(QString, id);
        SessionsView *view = openSessions();
        QVERIFY(view);
        view->setSelectedIndex(tabIndex);
        SessionsListView *list = tab(view, tabIndex);
        const int r = list->list()->indexOfId(id);
        auto renderer = row<WaitingVisitorsListItemRenderer>(list, r);
        f.server->reset();
        f.server->setDefaultReply(QStringLiteral("chat.php"),
                                  RecordingServer::Reply::neverAnswer());
        f.server->queueReply(QStringLiteral("users.php"),
                             RecordingServer::Reply::xml("<r/>").withDelay(300));
        renderer->acceptBtnClickHandler();
        const XmlEntry selected = list->selectedUserNode();
        QCOMPARE(SessionEntry::idText(selected), id);
        QVERIFY(renderer->busyIndicatorVisible());
        QVERIFY(!renderer->acceptBtnVisible());
        QVERIFY(f.server->waitForRequest(QStringLiteral("users.php")));

        // A poll replaces the list while the accept is out: same content, new elements.
        f.usersReply(lists());
        QVERIFY(list->list()->indexOf(selected) < 0);
        QVERIFY(list->list()->indexOfId(id) >= 0);
        const QMap<QString, QString> expected{
            {"USERNAME", "ann@example.com"},
            {"PASSWORD", MD5::encrypt("secret")},
            {"ACTION", "Accept"},
            {"TRANSFER", ""},
            {"ID", id},
            {"STAFF", "0"},
            {"MESSAGE", "0"},
            {"ACCOUNT", "acme"},
            {"OPERATORID", "42"},
        };
        QCOMPARE(f.server->lastRequest(QStringLiteral("users.php")).fields, expected);

        QTRY_VERIFY(f.timers().contains(id.toLongLong()));
        QCOMPARE(list->list()->indexOfId(id), -1);
        QCOMPARE(f.ids(f.online()), (QStringList{"12", id}));
        QCOMPARE(f.online()->at(1), selected);
        QCOMPARE(f.flags(), (QStringList{"12=false", id + "=false"}));
        QVERIFY(list->selectedUserNode().isNull());
        ChatTimer *timer = f.timers().value(id.toLongLong());
        QCOMPARE(timer->tickInterval(), 10000u);
        QCOMPARE(timer->chatView(), nullptr);
        QCOMPARE(timer->userNode(), selected);
        QVERIFY(f.waitForChatPoll(id));
        QCOMPARE(f.chatPolls(id).first().field("MESSAGE"), QStringLiteral("1"));
        // The reply ends the row's busy state (a row still listed would show Accept again).
        QVERIFY(!renderer->busyIndicatorVisible());
        QVERIFY(renderer->acceptBtnVisible());
    }

    // An accept that goes nowhere: nothing selected sends nothing; a reply after the screen
    // was left, or a failure, moves nothing and starts no timer, and the row is Accept again.
    void acceptThatDoesNothing_data() {
        QTest::addColumn<QString>("situation");
        QTest::newRow("nothing selected") << "unselected";
        QTest::newRow("screen left") << "left";
        QTest::newRow("request failed") << "failed";
        QTest::newRow("Online tab shown") << "online";
    }
    void acceptThatDoesNothing() {
        QFETCH(QString, situation);
        SessionsView *view = openSessions();
        QVERIFY(view);
        const qsizetype timersBefore = f.timers().size();
        view->setSelectedIndex(1);
        SessionsListView *waiting = tab(view, 1);
        auto renderer = row<WaitingVisitorsListItemRenderer>(waiting, 0);
        f.server->reset();
        f.server->setDefaultReply(QStringLiteral("chat.php"),
                                  RecordingServer::Reply::neverAnswer());
        f.server->setDefaultReply(QStringLiteral("users.php"),
                                  RecordingServer::Reply::xml(lists()));
        if (situation == QLatin1String("unselected")) {
            renderer->setRow(-1);
            renderer->acceptBtnClickHandler();
            QTest::qWait(200);
            QCOMPARE(f.server->requestCount(QStringLiteral("users.php")), 0);
            QVERIFY(renderer->acceptBtnVisible());
            return;
        }
        f.server->queueReply(QStringLiteral("users.php"),
                             situation == QLatin1String("failed")
                                 ? RecordingServer::Reply::plain(500)
                                 : RecordingServer::Reply::xml("<r/>").withDelay(300));
        renderer->acceptBtnClickHandler();
        QVERIFY(f.server->waitForRequest(QStringLiteral("users.php")));
        if (situation == QLatin1String("left"))
            screens()->push(new DashboardView);
        if (situation == QLatin1String("online"))
            view->setSelectedIndex(0);
        QTest::qWait(600);
        QCOMPARE(f.ids(f.app()->waitingVisitorsXMLList()), (QStringList{"20", "21"}));
        QCOMPARE(f.ids(f.online()), QStringList{"12"});
        QCOMPARE(f.timers().size(), timersBefore);
        QVERIFY(!renderer->busyIndicatorVisible());
        QVERIFY(renderer->acceptBtnVisible());
    }

    // Transfer: the panel is modal and held by the application; the operator's own agent is an
    // empty row; OK sends the transfer (twice when pressed twice); its reply refreshes the lists
    // (then the restarted timer polls once more) and closes the panel.
    void transfer() {
        SessionsView *view = openSessions();
        QVERIFY(view);
        UserTimer *userTimer = UsersManager::getInstance()->userTimer();
        SessionsListView *online = tab(view, 0);
        auto bob = row<OnlineVisitorsListItemRenderer>(online, 0);
        bob->transferVisitorBtnClickHandler();
        QCOMPARE(SessionEntry::idText(online->selectedUserNode()), QStringLiteral("12"));
        QPointer<CustomCallout> host = f.app()->customCallOut();
        QVERIFY(host && host->isOpen() && host->isModal());
        QCOMPARE(host->anchor(), view);
        auto *panel = qobject_cast<TransferView *>(host->contentView());
        QVERIFY(panel);
        QVERIFY(!panel->busyIndicatorVisible());
        QStringList labels;
        for (const XmlEntry &agent : panel->agents()->entries())
            labels << panel->agentLabel(SessionEntry::idText(agent), agent.text());
        QCOMPARE(labels, (QStringList{"", "Joe", "Sue"}));

        // The first agent other than the operator is chosen already.
        QCOMPARE(panel->selectedAgentRow(), 1);

        f.server->reset();
        f.server->setDefaultReply(QStringLiteral("users.php"),
                                  RecordingServer::Reply::xml(lists()));

        // Twice OK, both unanswered: two requests, the panel busy and open.
        f.server->queueReply(QStringLiteral("users.php"), RecordingServer::Reply::neverAnswer());
        f.server->queueReply(QStringLiteral("users.php"), RecordingServer::Reply::plain(500));
        panel->selectAgent(2);
        QCOMPARE(panel->selectedAgentRow(), 2);
        panel->okBtnClickHandler();
        panel->okBtnClickHandler();
        QVERIFY(f.server->waitForRequest(QStringLiteral("users.php"), 2));
        QVERIFY(panel->busyIndicatorVisible());
        const QMap<QString, QString> expected{
            {"USERNAME", "ann@example.com"},
            {"PASSWORD", MD5::encrypt("secret")},
            {"ACTION", "Transfer"},
            {"TRANSFER", "8"},
            {"ID", "12"},
            {"STAFF", "0"},
            {"MESSAGE", "0"},
            {"IDSERVICE", "3"},
            {"ACCOUNT", "acme"},
            {"OPERATORID", "42"},
        };
        QCOMPARE(f.server->request(QStringLiteral("users.php"), 1).fields, expected);
        QCOMPARE(f.server->request(QStringLiteral("users.php"), 2).fields, expected);
        // The failure leaves the panel open, says so, and the users timer running; the other
        // request is still out.
        QTRY_COMPARE(panel->failureText(), ActionFaults::transferFailed());
        QVERIFY(host && host->isOpen());
        QVERIFY(panel->busyIndicatorVisible());
        QVERIFY(userTimer->isRunning());

        // The third is answered.
        panel->okBtnClickHandler();
        QTRY_VERIFY(host.isNull());
        QCOMPARE(f.app()->customCallOut(), nullptr);
        QVERIFY(f.server->waitForRequest(QStringLiteral("users.php"), 5));
        QCOMPARE(usersRequests(QStringLiteral("Transfer")).size(), 3);
        QCOMPARE(usersRequests(QString()).size(), 2);
        QTRY_VERIFY(userTimer->isRunning());
        QVERIFY(!f.app()->isUsersAPICalledExplicitly());
    }

    // The panel sends nothing without an Online selection, and Cancel closes it.
    void transferWithoutSelectedChat() {
        SessionsView *view = openSessions();
        QVERIFY(view);
        auto *host = new CustomCallout;
        host->setFirstViewClass<TransferView>();
        f.app()->setCustomCallOut(host);
        host->openOverActiveScreen(true);
        QPointer<CustomCallout> guard(host);
        auto *panel = qobject_cast<TransferView *>(host->contentView());
        f.server->reset();
        panel->selectAgent(1);
        panel->okBtnClickHandler();
        QTest::qWait(150);
        QCOMPARE(f.server->requestCount(QStringLiteral("users.php")), 0);
        QVERIFY(!panel->busyIndicatorVisible());
        panel->cancelBtnClickHandler();
        QTRY_VERIFY(guard.isNull());
    }
};

QTEST_MAIN(TestSessions)
#include "tst_sessions.moc"
