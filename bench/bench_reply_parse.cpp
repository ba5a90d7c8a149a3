/*
 * Times a plain QXmlStreamReader walk and HttpReqHandler::parseReply over the same generated
 * bodies. Both tests draw their rows from one shared table, so figures under the same row name
 * compare directly.
 */
#include "ConsoleWindow.h"
#include "HttpReqHandler.h"
#include "ReplyFactory.h"

#include <QTest>
#include <QXmlStreamReader>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ConvoloPlugin)

// Reading a reply alone: a bare reader pass, and the console's whole read (checks, trimming,
// entries), for the replies the handling figures use.
class BenchReplyParse : public QObject {
    Q_OBJECT

    static void replies() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("depth");
        QTest::newRow("visitors 100") << ReplyFactory::visitorsReply(100, 1) << 1;
        QTest::newRow("visitors 1000") << ReplyFactory::visitorsReply(1000, 1) << 1;
        // Users entries sit a level further down, inside groups such as Staff and Online, hence 2
        // here against 1 for visitors.
        QTest::newRow("users 500+200") << ReplyFactory::usersReply(500, 200, 1) << 2;
    }

private slots:
    void barePass_data() { replies(); }
    void barePass() {
        QFETCH(QByteArray, body);
        QBENCHMARK {
            QXmlStreamReader reader(body);
            while (!reader.atEnd())
                reader.readNext();
        }
    }
    void parseReply_data() { replies(); }
    void parseReply() {
        QFETCH(QByteArray, body);
        QFETCH(int, depth);
        // Building and freeing the entry tree both count; a refused reply fails the row.
        QBENCHMARK {
            XmlEntry root;
            QString error;
            QVERIFY(HttpReqHandler::parseReply(body, &root, &error, depth));
        }
    }
};

int main(int argc, char **argv) {
    // No window is opened, so a core application is enough.
    QCoreApplication app(argc, argv);
    BenchReplyParse bench;
    return QTest::qExec(&bench, argc, argv);
}
#include "bench_reply_parse.moc"
