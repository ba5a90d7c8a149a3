/*
 * Times the parsing of generated replies in three ways under Qt Test. Before each timed method Qt
 * Test runs its _data partner, which fills the table through replies(), and then calls the method
 * once per row with that row's body. Bodies are made while the table is filled, so the measured
 * blocks hold parsing alone.
 */
#include "ConsoleWindow.h"
#include "HttpReqHandler.h"
#include "ReplyFactory.h"

#include <QDomDocument>
#include <QTest>
#include <QXmlStreamReader>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ConvoloPlugin)

// The steps of reading a reply, each alone: a bare reader pass, the document parser, and the
// console's whole parse (checks, trimming, document), for the replies the handling figures use.
class BenchReplyParse : public QObject {
    Q_OBJECT

    static void replies() {
        // The name and type must match QFETCH(QByteArray, body) in each timed method.
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("visitors 100") << ReplyFactory::visitorsReply(100, 1);
        QTest::newRow("visitors 1000") << ReplyFactory::visitorsReply(1000, 1);
        QTest::newRow("users 500+200") << ReplyFactory::usersReply(500, 200, 1);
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
    void setContent_data() { replies(); }
    // The document lives inside the measured block, so tearing down its tree is timed along with
    // building it.
    void setContent() {
        QFETCH(QByteArray, body);
        QBENCHMARK {
            QDomDocument document;
            document.setContent(body, true);
        }
    }
    void parseReply_data() { replies(); }
    void parseReply() {
        QFETCH(QByteArray, body);
        QBENCHMARK {
            QDomDocument document;
            QString error;
            QVERIFY(HttpReqHandler::parseReply(body, &document, &error));
        }
    }
};

int main(int argc, char **argv) {
    // Only the variable's presence counts, so TUNE=0 tunes as well. This happens before the
    // application object exists, which is why main is written out here.
    if (qEnvironmentVariableIsSet("TUNE"))
        ConsoleWindow::tuneAllocator();
    QCoreApplication app(argc, argv);
    BenchReplyParse bench;
    return QTest::qExec(&bench, argc, argv);
}
#include "bench_reply_parse.moc"
