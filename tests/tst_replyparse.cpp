#include "HttpReqHandler.h"

#include <QTest>

// Reading a reply body into entries: what every handler can rely on, whatever shape the
// server gives its text, and the limits that keep a hostile body from the parser.
class TestReplyParse : public QObject {
    Q_OBJECT

    // The reply as a line: each element with its attributes, then its own text in quotes and
    // its children. Read with every element an entry of its own.
    static QString dump(const XmlEntry &e) {
        if (e.isNull())
            return {};
        QString out = e.localName();
        QVariantMap fields = e.fields();
        fields.remove(QStringLiteral("text"));
        QStringList attributes;
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            attributes << it.key() + QLatin1Char('=') + it.value().toString();
        if (!attributes.isEmpty())
            out += QLatin1Char('(') + attributes.join(QLatin1Char(' ')) + QLatin1Char(')');
        QStringList inside;
        if (!e.text().isEmpty())
            inside << QLatin1Char('"') + e.text() + QLatin1Char('"');
        for (const XmlEntry &c : e.children())
            inside << dump(c);
        if (!inside.isEmpty())
            out += QLatin1Char('[') + inside.join(QLatin1Char(',')) + QLatin1Char(']');
        return out;
    }
    static constexpr int kAllEntries = 16;

    // nested(2) gives <a><a></a></a>. The end tag is fixed, so open may add attributes but must
    // still open an element named a.
    static QByteArray nested(int depth, const QByteArray &open = "<a>") {
        QByteArray body;
        for (int i = 0; i < depth; ++i)
            body += open;
        for (int i = 0; i < depth; ++i)
            body += "</a>";
        return body;
    }

private slots:
    void textIsTrimmedAndMarkupDropped_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");

        QTest::newRow("indented") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                "<r>\n  <a ID=\"1\">\n    <b>x</b>\n  </a>\n</r>\n")
                                  << "r[a(ID=1)[b[\"x\"]]]";
        QTest::newRow("name after a child")
            << QByteArray(
                   "<r><User ID=\"7\">\n  <language>en</language>\n  Ana García\n</User></r>")
            << "r[User(ID=7)[\"Ana García\",language[\"en\"]]]";
        QTest::newRow("tabs and line ends")
            << QByteArray("<r><a>\r\n\t x  y \t\r\n</a></r>") << "r[a[\"x  y\"]]";
        QTest::newRow("no-break spaces")
            << QByteArray("<r><a>\xC2\xA0x\xC2\xA0</a></r>") << "r[a[\"x\"]]";
        QTest::newRow("only no-break spaces")
            << QByteArray("<r><a>\xC2\xA0 \xC2\xA0</a><b/></r>") << "r[a,b]";
        QTest::newRow("ideographic space")
            << QByteArray("<r><a>\xE3\x80\x80x y\xE3\x80\x80</a></r>") << "r[a[\"x y\"]]";
        QTest::newRow("letters at the edges") << QByteArray("<r><a>São Paulo</a><b>Ñandú</b></r>")
                                              << "r[a[\"São Paulo\"],b[\"Ñandú\"]]";
        QTest::newRow("spaces as references")
            << QByteArray("<r><a>&#32;x&#x20;</a><b>&#10; y\n</b></r>") << "r[a[\"x\"],b[\"y\"]]";
        QTest::newRow("entities at the edges")
            << QByteArray("<r><a>&amp;x &lt;</a><b> &quot;q&quot; </b></r>")
            << "r[a[\"&x <\"],b[\"\"q\"\"]]";
        QTest::newRow("quoted brackets") << QByteArray("<r><a t='x>y' u=\"/>\" v='\"'>w</a></r>")
                                         << "r[a(t=x>y u=/> v=\")[\"w\"]]";
        QTest::newRow("comments and instructions")
            << QByteArray("<!-- a --><?pi x?><r>\n <!-- note --> <?pi y?>\n <a>\n  hi \n</a></r>"
                          "<!-- z -->")
            << "r[a[\"hi\"]]";
        QTest::newRow("comment inside text")
            << QByteArray("<r><a> x <!-- c --> y </a></r>") << "r[a[\"xy\"]]";
        QTest::newRow("cdata") << QByteArray("<r><a><![CDATA[  <b>x</b>  ]]></a></r>")
                               << "r[a[\"<b>x</b>\"]]";
        QTest::newRow("byte order mark")
            << QByteArray("\xEF\xBB\xBF<?xml version='1.0'?><r><a> x </a></r>") << "r[a[\"x\"]]";
        QTest::newRow("latin-1") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                                               "<r><a>\xA0S\xE3o\xA0</a></r>")
                                 << "r[a[\"São\"]]";
        QTest::newRow("internal entity")
            << QByteArray("<!DOCTYPE r [<!ENTITY e \" hello \">]><r><a>&e;</a></r>")
            << "r[a[\"hello\"]]";
        QTest::newRow("namespaces")
            << QByteArray("<x:r xmlns:x=\"urn:x\" xmlns=\"urn:d\"><x:a> v </x:a><b/></x:r>")
            << "r[a[\"v\"],b]";
        QTest::newRow("self-closing")
            << QByteArray("<r><a/><b c=\"d\"/>  <e />\n</r>") << "r[a,b(c=d),e]";
    }
    void textIsTrimmedAndMarkupDropped() {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        XmlEntry root;
        QString error;
        QVERIFY2(HttpReqHandler::parseReply(body, &root, &error, kAllEntries), qPrintable(error));
        QCOMPARE(dump(root), expected);
    }

    void refused_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        const int limit = HttpReqHandler::MAX_REPLY_DEPTH;
        QTest::newRow("one level too deep") << nested(limit + 1) << "nested too deeply";
        QTest::newRow("deep with attributes")
            << nested(limit + 1, "<a b='>' c=\"/>\">") << "nested too deeply";
        QTest::newRow("deep in latin-1")
            << "<?xml version='1.0' encoding='ISO-8859-1'?>" + nested(limit + 1)
            << "nested too deeply";
        QByteArray many = "<r>";
        for (int i = 0; i < 500000; ++i)
            many += "<a/>";
        many += "</r>";
        QTest::newRow("too many elements") << many << "too many elements";
        QTest::newRow("malformed") << QByteArray("<r><a> x </b></r>") << "line 1, column 13";
        QTest::newRow("malformed after trimmed text")
            << QByteArray("<r>\n  <a> x </a>\n  <b>\n</r>") << "line 4";
        QTest::newRow("two roots") << QByteArray("<r/><s/>") << "well-formed";
        QTest::newRow("unterminated tag") << QByteArray("<r><a x='1>y</a></r>") << "well-formed";
    }
    void refused() {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        XmlEntry root;
        QString error;
        QVERIFY(!HttpReqHandler::parseReply(body, &root, &error));
        QVERIFY2(error.contains(expected), qPrintable(error));
        QVERIFY(root.isNull());
    }

    void deepestAcceptedAndSiblingsNotCounted() {
        XmlEntry root;
        QString error;
        QVERIFY2(HttpReqHandler::parseReply(nested(HttpReqHandler::MAX_REPLY_DEPTH), &root, &error,
                                            HttpReqHandler::MAX_REPLY_DEPTH),
                 qPrintable(error));
        QByteArray wide = "<r>";
        for (int i = 0; i < 1000; ++i)
            wide += "<a><b/></a>";
        wide += "</r>";
        QVERIFY2(HttpReqHandler::parseReply(wide, &root, &error), qPrintable(error));
        QCOMPARE(root.children().size(), 1000);
    }
};

QTEST_GUILESS_MAIN(TestReplyParse)
#include "tst_replyparse.moc"
