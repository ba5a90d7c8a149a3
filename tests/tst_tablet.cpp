#include "ConsoleTour.h"
#include "SessionsViewLists.h"

#include <QPointer>

#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ConvoloPlugin)

// From about a tablet's width the sessions screen and its chat sit side by side; narrower, one
// screen at a time. The screen stack is the same either way.
class TestTablet : public QObject {
    Q_OBJECT

    ConsoleTour m_tour;

    QQuickItem *besidePage() const {
        auto *loader = m_tour.window()->item(QStringLiteral("sideChat"));
        return loader ? loader->property("item").value<QQuickItem *>() : nullptr;
    }
    QObject *mirrorTopController() const {
        auto *stack = m_tour.window()->item(QStringLiteral("screenStackView"));
        auto *top = stack->property("currentItem").value<QQuickItem *>();
        return top ? top->property("controller").value<QObject *>() : nullptr;
    }
    bool resize(int width) {
        m_tour.window()->window()->resize(width, 800);
        return QTest::qWaitFor([this, width] {
            return m_tour.window()->window()->width() == width && m_tour.window()->settle();
        });
    }
    // The page of an open panel's content screen.
    QQuickItem *panelPage(const CustomCallout *host) const {
        QList<QQuickItem *> items{m_tour.window()->window()->contentItem()};
        while (!items.isEmpty()) {
            QQuickItem *item = items.takeFirst();
            if (item->property("controller").value<QObject *>() == host->contentView())
                return item;
            items << item->childItems();
        }
        return nullptr;
    }
    CustomCallout *openPanel(const char *viewClass) const {
        for (QObject *open : ConvoloMobile::instance()->openCallouts())
            if (auto *host = qobject_cast<CustomCallout *>(open);
                host && host->firstViewClass() == QLatin1String(viewClass))
                return host;
        return nullptr;
    }
    QQuickItem *onlineRow(const QString &name) const {
        for (QQuickItem *row : m_tour.window()->items(QStringLiteral("onlineRow")))
            if (m_tour.window()->item(QStringLiteral("rowLabel"), row)->property("text") == name)
                return row;
        return nullptr;
    }

    // Signed in at `width`, on the sessions screen, still.
    bool signedInOnSessions(int width) {
        if (!resize(width) || !m_tour.signIn())
            return false;
        qobject_cast<DashboardView *>(ConvoloMobile::instance()->activeView())
            ->sessionsBtnClickHandler();
        return m_tour.window()->settle();
    }

private slots:
    void init() { QVERIFY(m_tour.start(1000, 800)); }
    void cleanup() { m_tour.stop(); }

    void sideBySideFromTabletWidth_data() {
        QTest::addColumn<int>("wide");
        QTest::addColumn<int>("narrow");
        QTest::newRow("desktop and phone") << 1000 << 400;
        QTest::newRow("just either side of the line") << 700 << 699;
    }
    void sideBySideFromTabletWidth() {
        QFETCH(int, wide);
        QFETCH(int, narrow);
        ConvoloMobile *app = ConvoloMobile::instance();
        QVERIFY(signedInOnSessions(wide));
        auto *sessions = qobject_cast<SessionsView *>(app->activeView());
        QVERIFY(sessions);

        // Chat on Carla's row: the chat is on top of the stack and shown beside the list.
        QTRY_VERIFY(onlineRow(QStringLiteral("Carla")));
        m_tour.window()->click(
            m_tour.window()->item(QStringLiteral("chatBtn"), onlineRow(QStringLiteral("Carla"))));
        QTRY_VERIFY(qobject_cast<ChatView *>(app->activeView()));
        auto *chat = qobject_cast<ChatView *>(app->activeView());
        QCOMPARE(app->screenStack()->depth(), 3);
        QTRY_VERIFY(besidePage());
        QCOMPARE(besidePage()->property("controller").value<QObject *>(), chat);
        QCOMPARE(mirrorTopController(), sessions);
        QVERIFY(onlineRow(QStringLiteral("Frank"))->isVisible());
        QTRY_VERIFY(chat->chatHistory()->count() > 0);

        // Narrower: the same chat, one screen at a time; and back.
        QVERIFY(resize(narrow));
        QTRY_COMPARE(mirrorTopController(), chat);
        QVERIFY(!besidePage());
        QCOMPARE(app->activeView(), chat);
        QCOMPARE(app->screenStack()->depth(), 3);
        QCOMPARE(chat->chatTimer()->chatView(), chat);
        QVERIFY(resize(wide));
        QTRY_VERIFY(besidePage());
        QCOMPARE(besidePage()->property("controller").value<QObject *>(), chat);
        QCOMPARE(mirrorTopController(), sessions);
        QCOMPARE(app->activeView(), chat);

        // Another row's Chat takes the place of the chat beside: the list went back to being
        // the active screen first (the chat handed its timer back), as it does on a phone.
        // (once the chat's please-wait panel, modal, has gone)
        QTRY_VERIFY_WITH_TIMEOUT(app->openCallouts().isEmpty(), 10000);
        m_tour.window()->savePicture(QStringLiteral("tablet-") + QString::number(wide));
        const QPointer<ChatTimer> carlasTimer = chat->chatTimer();
        m_tour.window()->click(
            m_tour.window()->item(QStringLiteral("chatBtn"), onlineRow(QStringLiteral("Frank"))));
        QTRY_VERIFY(app->activeView() != chat && qobject_cast<ChatView *>(app->activeView()));
        auto *frank = qobject_cast<ChatView *>(app->activeView());
        QCOMPARE(frank->viewTitle(), QStringLiteral("Frank"));
        QCOMPARE(app->screenStack()->depth(), 3);
        QVERIFY(carlasTimer && carlasTimer->isRunning() && !carlasTimer->chatView());
        QTRY_COMPARE(besidePage()->property("controller").value<QObject *>(), frank);

        // Back leaves the list alone, full width.
        app->backBtnClickHandler();
        QTRY_COMPARE(app->activeView(), sessions);
        QTRY_VERIFY(!besidePage());
        QCOMPARE(m_tour.window()->item(QStringLiteral("screenStackView"))->width(), qreal(wide));
    }

    // The chat's modal please-wait panel: beside the list it holds back the chat only, and the
    // list stays in reach (another chat can be picked at once); on a phone it holds back the
    // window, as ever.
    void pleaseWaitHoldsOnlyTheChat_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("beside");
        QTest::newRow("tablet") << 1000 << true;
        QTest::newRow("phone") << 400 << false;
    }
    void pleaseWaitHoldsOnlyTheChat() {
        QFETCH(int, width);
        QFETCH(bool, beside);
        ConvoloMobile *app = ConvoloMobile::instance();
        QVERIFY(signedInOnSessions(width));
        QTRY_VERIFY(onlineRow(QStringLiteral("Carla")));
        m_tour.window()->click(
            m_tour.window()->item(QStringLiteral("chatBtn"), onlineRow(QStringLiteral("Carla"))));
        QTRY_VERIFY(qobject_cast<ChatView *>(app->activeView()));
        auto *carla = qobject_cast<ChatView *>(app->activeView());
        QTRY_VERIFY(openPanel("AutoHideView"));
        CustomCallout *wait = openPanel("AutoHideView");
        QVERIFY(wait->isModal());
        QTRY_VERIFY(panelPage(wait));
        QQuickItem *page = panelPage(wait);
        QVERIFY(m_tour.window()->settle());
        QTest::qWait(350); // the panel's opening fade
        const QRectF panel = page->mapRectToScene(QRectF(0, 0, page->width(), page->height()));
        auto *dim =
            m_tour.window()->window()->findChild<QQuickItem *>(QStringLiteral("sideChatDim"));
        QVERIFY(dim);
        if (!beside) {
            // Over the whole window, which it holds back.
            QVERIFY(!dim->isVisible());
            QCOMPARE(panel.center().x(), width / 2.0);
            return;
        }
        // Over the chat's pane, which is held back (its controls out of reach) and dimmed; the
        // panel itself answers.
        QQuickItem *pane = m_tour.window()->item(QStringLiteral("sideChat"));
        const QRectF paneRect = pane->mapRectToScene(QRectF(0, 0, pane->width(), pane->height()));
        QVERIFY2(paneRect.contains(panel), qPrintable(QStringLiteral("panel at x %1, chat from %2")
                                                          .arg(panel.left())
                                                          .arg(paneRect.left())));
        QVERIFY(dim->isVisible());
        QVERIFY(!pane->isEnabled());
        QVERIFY(page->isEnabled());
        QQuickItem *send = m_tour.window()->item(QStringLiteral("sendChatBtn"), besidePage());
        QVERIFY(send && !send->isEnabled());

        // The list beside takes a touch: Frank's chat takes the place of Carla's, whose panel
        // goes with her screen.
        m_tour.window()->click(
            m_tour.window()->item(QStringLiteral("chatBtn"), onlineRow(QStringLiteral("Frank"))));
        QTRY_VERIFY(app->activeView() != carla && qobject_cast<ChatView *>(app->activeView()));
        auto *frank = qobject_cast<ChatView *>(app->activeView());
        QCOMPARE(frank->viewTitle(), QStringLiteral("Frank"));
        QCOMPARE(app->screenStack()->depth(), 3);
        QTRY_COMPARE(besidePage()->property("controller").value<QObject *>(), frank);
        // Frank's own please-wait, then the chat is free again.
        QTRY_VERIFY_WITH_TIMEOUT(app->openCallouts().isEmpty(), 10000);
        QTRY_VERIFY(m_tour.window()->item(QStringLiteral("sideChat"))->isEnabled());
        QVERIFY(!dim->isVisible());

        // A message over the chat holds it back the same way, and Escape closes it.
        CustomCallout::show<InformationView>(QStringLiteral("Could not end the chat."), true);
        QTRY_VERIFY(dim->isVisible());
        QVERIFY(!m_tour.window()->item(QStringLiteral("sideChat"))->isEnabled());
        QTest::qWait(350);
        m_tour.window()->window()->requestActivate();
        QTest::keyClick(m_tour.window()->window(), Qt::Key_Escape);
        QTRY_VERIFY(app->openCallouts().isEmpty());
        QTRY_VERIFY(!dim->isVisible());
        QCOMPARE(app->activeView(), frank);
    }

    // Carla's chat is being ended (a slow reply) when the operator picks Frank's from the list
    // beside: the reply ends Carla's chat, and Frank's stays open and in sight.
    void endReplyAfterPickingAnother() {
        ConvoloMobile *app = ConvoloMobile::instance();
        QVERIFY(signedInOnSessions(1000));
        QTRY_VERIFY(onlineRow(QStringLiteral("Carla")));
        m_tour.window()->click(
            m_tour.window()->item(QStringLiteral("chatBtn"), onlineRow(QStringLiteral("Carla"))));
        QTRY_VERIFY(qobject_cast<ChatView *>(app->activeView()));
        QTRY_VERIFY_WITH_TIMEOUT(app->openCallouts().isEmpty(), 10000);

        m_tour.server()->queueReply(
            QStringLiteral("session.php"),
            RecordingServer::Reply::held(RecordingServer::Reply::xml("<ok/>")));
        m_tour.window()->click(
            m_tour.window()->item(QStringLiteral("terminateChatBtn"), besidePage()));
        QTRY_VERIFY(m_tour.window()->item(QStringLiteral("yesBtn")));
        QTest::qWait(350);
        m_tour.window()->click(m_tour.window()->item(QStringLiteral("yesBtn")));
        QVERIFY(m_tour.server()->waitForRequest(QStringLiteral("session.php")));
        QTRY_VERIFY(m_tour.server()->parkedCount() > 0);

        m_tour.window()->click(
            m_tour.window()->item(QStringLiteral("chatBtn"), onlineRow(QStringLiteral("Frank"))));
        QTRY_VERIFY(qobject_cast<ChatView *>(app->activeView()) &&
                    qobject_cast<ChatView *>(app->activeView())->viewTitle() ==
                        QStringLiteral("Frank"));
        auto *frank = qobject_cast<ChatView *>(app->activeView());
        QVERIFY(app->chatTimersDictionary().value(301));

        QCOMPARE(m_tour.server()->releaseHeld(QStringLiteral("session.php")), 1);
        QTRY_VERIFY(!app->chatTimersDictionary().value(301));
        QVERIFY(app->endedChats().contains(301));
        QTest::qWait(200);
        QCOMPARE(app->activeView(), frank);
        QCOMPARE(app->screenStack()->depth(), 3);
        QCOMPARE(besidePage()->property("controller").value<QObject *>(), frank);
        QCOMPARE(frank->chatTimer(), app->chatTimersDictionary().value(302));
        QCOMPARE(frank->chatTimer()->chatView(), frank);
    }
};

QTEST_MAIN(TestTablet)
#include "tst_tablet.moc"
