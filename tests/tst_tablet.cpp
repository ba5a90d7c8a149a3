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
    QQuickItem *onlineRow(const QString &name) const {
        for (QQuickItem *row : m_tour.window()->items(QStringLiteral("onlineRow")))
            if (m_tour.window()->item(QStringLiteral("rowLabel"), row)->property("text") == name)
                return row;
        return nullptr;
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
        QVERIFY(resize(wide));
        QVERIFY(m_tour.signIn());
        qobject_cast<DashboardView *>(app->activeView())->sessionsBtnClickHandler();
        QVERIFY(m_tour.window()->settle());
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
};

QTEST_MAIN(TestTablet)
#include "tst_tablet.moc"
