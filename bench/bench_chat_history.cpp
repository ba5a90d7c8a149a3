#include "ChatView.h"
#include "ChatViewHistory.h"
#include "ConvoloMobile.h"
#include "ResourceManager.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ConvoloPlugin)

// What one poll reply with a few messages costs on the chat screen, for histories of growing
// length: the new lines are appended to the list model and only the rows in sight get items, so
// the figure should stay flat as the history grows.
class BenchChatHistory : public QObject {
    Q_OBJECT

    static QStringList reply(int n) {
        QStringList lines;
        for (int i = 0; i < n; ++i)
            lines << QStringLiteral("Visitor : a message of ordinary length, line %1, with some "
                                    "words to wrap on a phone-sized screen\n")
                         .arg(i);
        return lines;
    }

private slots:
    void initTestCase() {
        ConvoloMobile::instance()->resManager()->setLocale(QStringLiteral("en_US"));
    }
    void appendReply_data() {
        QTest::addColumn<int>("history");
        QTest::newRow("empty history") << 0;
        QTest::newRow("1000 lines") << 1000;
        QTest::newRow("10000 lines") << 10000;
        QTest::newRow("50000 lines") << 50000;
    }
    void appendReply() {
        QFETCH(int, history);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        ChatView controller;
        QQmlComponent component(&engine,
                                QUrl(QStringLiteral("qrc:/qt/qml/Convolo/views/ChatViewPage.qml")));
        std::unique_ptr<QObject> page(component.createWithInitialProperties(
            {{QStringLiteral("controller"), QVariant::fromValue(&controller)}}));
        QVERIFY2(page, qPrintable(component.errorString()));
        QQuickWindow window;
        window.resize(400, 720);
        auto *item = qobject_cast<QQuickItem *>(page.get());
        item->setParentItem(window.contentItem());
        item->setSize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        controller.chatHistory()->append(reply(history));
        QTest::qWait(50);
        const QStringList five = reply(5);
        QBENCHMARK {
            controller.chatHistory()->append(five);
            // Let the list lay itself out and draw the frame.
            window.requestUpdate();
            QCoreApplication::processEvents();
        }
    }
};

QTEST_MAIN(BenchChatHistory)
#include "bench_chat_history.moc"
