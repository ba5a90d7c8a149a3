#include "HttpReqHandler.h"
#include "ReplyPieces.h"

#include <QDomDocument>
#include <QTest>
#include <QThread>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// A reply read in pieces on several workers is the very document a whole read gives: same
// nodes, names, namespaces, attributes and text, in the same order; what is not well-formed
// is never taken.
class TestReplyPieces : public QObject {
    Q_OBJECT

    // Everything a handler could tell apart, as one line.
    static QString shape(const QDomNode &node) {
        QString out = QString::number(int(node.nodeType())) + QLatin1Char('{') + node.nodeName() +
                      QLatin1Char('|') + node.namespaceURI() + QLatin1Char('|') + node.prefix() +
                      QLatin1Char('|') + node.localName();
        if (node.isCharacterData() || node.isProcessingInstruction())
            out += QLatin1String("|\"") + node.nodeValue() + QLatin1Char('"');
        if (node.isElement()) {
            QStringList attributes;
            const QDomNamedNodeMap map = node.attributes();
            for (int i = 0; i < map.count(); ++i) {
                const QDomNode a = map.item(i);
                attributes << a.nodeName() + QLatin1Char('|') + a.namespaceURI() +
                                  QLatin1Char('=') + a.nodeValue();
            }
            attributes.sort();
            out += QLatin1Char('(') + attributes.join(QLatin1Char(' ')) + QLatin1Char(')');
        }
        for (QDomNode c = node.firstChild(); !c.isNull(); c = c.nextSibling()) {
            if (!c.isDocumentType())
                out += shape(c);
        }
        return out + QLatin1Char('}');
    }

    // A change to one entry that shows where it was made: its child count and a new child.
    static void mark(QDomElement &entry) {
        entry.setAttribute(QStringLiteral("children"), entry.childNodes().count());
        QDomElement added = entry.ownerDocument().createElement(QStringLiteral("Added"));
        added.appendChild(entry.ownerDocument().createTextNode(entry.tagName()));
        entry.appendChild(added);
    }

    // Marks the root's children (depth 1) or their children (depth 2).
    static int markAll(QDomDocument &document, int depth = 1) {
        int marked = 0;
        const QDomElement root = document.documentElement();
        for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            if (depth == 1) {
                mark(e);
                ++marked;
                continue;
            }
            for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
                mark(c);
                ++marked;
            }
        }
        return marked;
    }

    // All an entry's markup says, as one text.
    static QByteArray joined(const ReplyPieces::EntryText &text) {
        return text.root.toByteArray() + text.parent.toByteArray() + text.markup.toByteArray();
    }
    // The name a start tag gives its element, as its end tag spells it.
    static QByteArray nameOf(QByteArrayView startTag) {
        qsizetype end = 1;
        while (end < startTag.size() && !QByteArrayView(" \t\r\n/>").contains(startTag.at(end)))
            ++end;
        return startTag.sliced(1, end - 1).toByteArray();
    }

private slots:
    void piecesReadAsTheWhole_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("entries and root text")
            << QByteArray("<R><V ID=\"1\"><a>x</a><b/></V>between<V ID=\"2\"/><V ID=\"3\">t</V>"
                          "tail</R>");
        QTest::newRow("prefixed and default namespaces")
            << QByteArray("<u:Users xmlns:u=\"urn:u\" xmlns=\"urn:d\"><Staff><u:User ID=\"1\">Ann"
                          "</u:User><User u:k=\"v\"/></Staff><Online><User ID=\"2\">B</User>"
                          "</Online></u:Users>");
        QTest::newRow("namespace declared below the root")
            << QByteArray("<R xmlns=\"a\"><S xmlns=\"b\"><T/><T>1</T></S><S><T/><p:T "
                          "xmlns:p=\"c\"><p:U/></p:T></S></R>");
        QTest::newRow("quoted angle brackets")
            << QByteArray("<R><V t=\"a>b\" u='c\"d'/><V w=\"/>\">x</V></R>");
        QTest::newRow("references")
            << QByteArray("<R><V>&amp;&lt;&#x41;&#66;</V><V a=\"&quot;&#10;\"/><V>&gt;</V></R>");
        QTest::newRow("declaration and top-level comments")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c --><R><V/><V/>"
                          "</R>\n<!-- after -->\n");
        QTest::newRow("nested a few levels")
            << QByteArray("<R><A><B><C>1</C><C>2</C></B><B><C>3</C><C><D>4</D><D/></C></B></A>"
                          "<A/><A><B/></A></R>");
        QTest::newRow("wide characters")
            << QByteArray("<R><V>ção 😀</V><V n=\"日本\">語</V><V>\xE2\x80\x8F"
                          "x</V></R>");
        QTest::newRow("white space between entries")
            << QByteArray("<R>\n  <V>\n    <a>1</a>\n  </V>\n  <V/>\n</R>\n");
    }
    void piecesReadAsTheWhole() {
        QFETCH(QByteArray, body);
        QDomDocument whole;
        QVERIFY(bool(whole.setContent(body, true)));
        QDomDocument stepped = whole.cloneNode(true).toDocument();
        markAll(stepped);

        // The smallest pieces cut before every start tag they may.
        for (const qsizetype pieceBytes : {qsizetype(1), qsizetype(7), qsizetype(40)}) {
            QDomDocument pieces;
            if (ReplyPieces::parse(body, pieceBytes, &pieces))
                QCOMPARE(shape(pieces), shape(whole));
            // Each entry is told its piece: the pieces follow the document, one thread reads
            // each (its entries one after another), so the numbers never fall in document order.
            QDomDocument piecesStepped;
            std::mutex mutex;
            std::map<int, Qt::HANDLE> readers;
            bool oneReaderEach = true;
            const auto step = [&](QDomElement &entry, int piece, const ReplyPieces::EntryText &) {
                mark(entry);
                entry.setAttribute(QStringLiteral("piece"), piece);
                const std::lock_guard lock(mutex);
                const auto [reader, first] = readers.emplace(piece, QThread::currentThreadId());
                oneReaderEach = oneReaderEach && reader->second == QThread::currentThreadId();
            };
            if (ReplyPieces::parse(body, pieceBytes, &piecesStepped, step)) {
                QVERIFY(oneReaderEach);
                int last = 0;
                const QDomElement root = piecesStepped.documentElement();
                for (QDomElement e = root.firstChildElement(); !e.isNull();
                     e = e.nextSiblingElement()) {
                    const int piece = e.attribute(QStringLiteral("piece")).toInt();
                    QVERIFY(piece >= last);
                    last = piece;
                    e.removeAttribute(QStringLiteral("piece"));
                }
                QCOMPARE(shape(piecesStepped), shape(stepped));
            }
        }
        QDomDocument pieces;
        QVERIFY2(ReplyPieces::parse(body, 1, &pieces), "the body was not cut");
    }

    // An entry a recall knows is left out of the pieces and of the document, and given in its
    // place, in document order; every other entry comes with markup that, inside its root's and
    // parent's start tags, reads as the entry does in the whole.
    void knownEntriesLeftOut_data() { piecesReadAsTheWhole_data(); }
    void knownEntriesLeftOut() {
        QFETCH(QByteArray, body);
        QDomDocument whole;
        QVERIFY(bool(whole.setContent(body, true)));
        // What each entry was told as, by piece (the pieces are read at once), in the order
        // given: its markup and its shape, or the index it was known by.
        struct Told {
            QByteArray markup;
            QByteArray wrapped; // the markup inside its root's and parent's start tags
            QString shapeOrIndex;
        };
        std::mutex mutex;
        std::map<int, QList<Told>> byPiece;
        const auto step = [&](QDomElement &entry, int piece, const ReplyPieces::EntryText &text) {
            Told told{joined(text), text.root.toByteArray(),
                      text.known >= 0 ? QString::number(text.known) : shape(entry)};
            if (!text.parent.isEmpty() && text.parent.data() != text.root.data())
                told.wrapped += text.parent.toByteArray() + text.markup.toByteArray() + "</" +
                                nameOf(text.parent) + ">";
            else
                told.wrapped += text.markup.toByteArray();
            told.wrapped += "</" + nameOf(text.root) + ">";
            const std::lock_guard lock(mutex);
            byPiece[piece] << told;
        };
        const auto inOrder = [&byPiece] {
            QList<Told> all;
            for (const auto &[piece, told] : std::exchange(byPiece, {}))
                all << told;
            return all;
        };
        for (const int depth : {1, 2}) {
            const QList<QDomElement> wholeEntries = ReplyPieces::entriesOf(whole, depth);
            for (const qsizetype pieceBytes : {qsizetype(1), qsizetype(7), qsizetype(40)}) {
                // First every entry read, its markup kept.
                QDomDocument read;
                if (!ReplyPieces::parse(body, pieceBytes, &read, step, depth,
                                        [](const ReplyPieces::EntryText &) { return -1; }))
                    continue;
                QCOMPARE(shape(read), shape(whole));
                const QList<Told> first = inOrder();
                QCOMPARE(first.size(), wholeEntries.size());
                QList<QByteArray> markup;
                for (int i = 0; i < first.size(); ++i) {
                    QCOMPARE(first.at(i).shapeOrIndex, shape(wholeEntries.at(i)));
                    QDomDocument alone;
                    QVERIFY2(bool(alone.setContent(first.at(i).wrapped, true)),
                             first.at(i).wrapped.constData());
                    QCOMPARE(shape(ReplyPieces::entriesOf(alone, depth).value(0)),
                             shape(wholeEntries.at(i)));
                    markup << first.at(i).markup;
                }

                // Then about every other entry known (by the first place its markup stands
                // at): the rest is read, in order, the known ones told in their places.
                const auto knownAs = [&markup](const QByteArray &text) {
                    const int at = int(markup.indexOf(text));
                    return at % 2 == 1 ? at : -1;
                };
                QDomDocument partly;
                QVERIFY(ReplyPieces::parse(
                    body, pieceBytes, &partly, step, depth,
                    [&](const ReplyPieces::EntryText &text) { return knownAs(joined(text)); }));
                QStringList told;
                for (const Told &t : inOrder())
                    told << t.shapeOrIndex;
                QStringList expected;
                QDomDocument rest = whole.cloneNode(true).toDocument();
                const QList<QDomElement> restEntries = ReplyPieces::entriesOf(rest, depth);
                for (int i = 0; i < restEntries.size(); ++i) {
                    const int known = knownAs(markup.at(i));
                    expected << (known >= 0 ? QString::number(known) : shape(restEntries.at(i)));
                    if (known >= 0)
                        restEntries.at(i).parentNode().removeChild(restEntries.at(i));
                }
                QCOMPARE(told, expected);
                QCOMPARE(shape(partly), shape(rest));
            }
        }
    }

    void notWellFormedIsNeverTaken_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("crossed tags") << QByteArray("<R><V><X></V></X><V/></R>");
        QTest::newRow("wrong end of root") << QByteArray("<R><V/><V/></Q>");
        QTest::newRow("unclosed entry") << QByteArray("<R><V/><V><W/></R>");
        QTest::newRow("undeclared prefix") << QByteArray("<R><V/><p:V/></R>");
        QTest::newRow("repeated attribute") << QByteArray("<R><V/><V a=\"1\" a=\"2\"/></R>");
        QTest::newRow("unknown entity") << QByteArray("<R><V/><V>&nope;</V></R>");
        QTest::newRow("second root") << QByteArray("<R><V/><V/></R><R/>");
        QTest::newRow("text after the root") << QByteArray("<R><V/><V/></R>tail");
    }
    void notWellFormedIsNeverTaken() {
        QFETCH(QByteArray, body);
        QDomDocument whole;
        QVERIFY(!whole.setContent(body, true));
        for (const qsizetype pieceBytes : {qsizetype(1), qsizetype(5)}) {
            QDomDocument pieces;
            QVERIFY(!ReplyPieces::parse(body, pieceBytes, &pieces));
            QVERIFY(pieces.isNull());
            QVERIFY(!ReplyPieces::parse(body, pieceBytes, &pieces,
                                        [](QDomElement &, int, const ReplyPieces::EntryText &) {}));
        }
        QDomDocument document;
        QString error;
        QVERIFY(!HttpReqHandler::parseReply(body, &document, &error));
        QVERIFY(error.contains(QLatin1String("well-formed")) || !error.isEmpty());
    }

    // A reply through the exchange's own parse step, each entry (a child of the root, or of one
    // of them) given its step once: as a piece when the reply is large enough to be read in
    // pieces, as the whole read otherwise.
    void largeReplyThroughTheParseStep_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("inPieces");
        QTest::addColumn<QByteArray>("compact"); // read whole as it is, gives the same
        QByteArray visitors = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VisitorTracking>";
        QByteArray users = "<Users xmlns=\"urn:chat\"><Staff>";
        for (int i = 0; i < 3000; ++i) {
            visitors += "<Visitor ID=\"" + QByteArray::number(i) + "\" Active=\"" +
                        QByteArray::number(i % 3 - 1) + "\"><TimeOnPage>" + QByteArray::number(i) +
                        "</TimeOnPage><CurrentPageTitle>Bikes &amp; "
                        "more</CurrentPageTitle></Visitor>";
            users += "<User ID=\"" + QByteArray::number(i) + "\"><language>en</language>Agent " +
                     QByteArray::number(i) + "</User>";
            if (i == 1500)
                users += "</Staff><Online>";
        }
        visitors += "</VisitorTracking>";
        users += "</Online></Users>";
        QTest::newRow("visitors") << visitors << 1 << true << visitors;
        QTest::newRow("users, the groups") << users << 1 << true << users;
        QTest::newRow("users, the entries of the groups") << users << 2 << true << users;
        // Every text run trimmed: the cuts fall into the trimmed text.
        QByteArray indented = "<Users>\n <Staff>\n";
        QByteArray compact = "<Users><Staff>";
        for (int i = 0; i < 1500; ++i) {
            const QByteArray id = QByteArray::number(i);
            indented += "  <User ID=\"" + id + "\">\n   <language> en </language>\n   Agent " + id +
                        "\n  </User>\n";
            compact += "<User ID=\"" + id + "\"><language>en</language>Agent " + id + "</User>";
        }
        indented += " </Staff>\n</Users>\n";
        compact += "</Staff></Users>";
        QTest::newRow("users, indented") << indented << 2 << true << compact;
        const QByteArray small = "<Users><Staff><User ID=\"1\">Ann</User><User ID=\"2\"/></Staff>"
                                 "<Online><User ID=\"7\"><language>en</language></User></Online>"
                                 "</Users>";
        QTest::newRow("small users, read whole") << small << 2 << false << small;
    }
    void largeReplyThroughTheParseStep() {
        QFETCH(QByteArray, body);
        QFETCH(int, depth);
        QFETCH(bool, inPieces);
        QFETCH(QByteArray, compact);
        QCOMPARE(body.size() >= HttpReqHandler::PIECES_FROM_BYTES, inPieces);
        QDomDocument whole;
        QVERIFY(bool(whole.setContent(compact, true)));
        const int entries = markAll(whole, depth);
        QDomDocument document;
        QString error;
        QAtomicInt steps;
        QAtomicInt misnamed; // told the wrong kind of read
        QVERIFY2(HttpReqHandler::parseReply(
                     body, &document, &error,
                     [&](QDomElement &entry, int piece, const ReplyPieces::EntryText &) {
                         steps.fetchAndAddRelaxed(1);
                         if ((piece >= 0) != inPieces || (!inPieces && piece != ReplyPieces::WHOLE))
                             misnamed.fetchAndAddRelaxed(1);
                         mark(entry);
                     },
                     depth),
                 qPrintable(error));
        QCOMPARE(steps.loadRelaxed(), entries);
        QCOMPARE(misnamed.loadRelaxed(), 0);
        QCOMPARE(shape(document.documentElement()), shape(whole.documentElement()));
    }

    // Every part runs once, part 0 on the caller, and the call returns only when all are done:
    // also with several callers at once (the second offer replaces the first) and with a part
    // that shares out work of its own. Many rounds, so a lost wake shows as a hang.
    void partsRunOnceEach_data() {
        QTest::addColumn<int>("parts");
        QTest::addColumn<int>("callers");
        QTest::addColumn<bool>("nested");
        const int all = ReplyPieces::workers();
        for (const int parts : {1, 2, all, 4 * all + 1}) {
            for (const int callers : {1, 3}) {
                const QByteArray name = QByteArray::number(parts) + " parts, " +
                                        QByteArray::number(callers) + " callers";
                QTest::newRow(name.constData()) << parts << callers << false;
            }
        }
        QTest::newRow("a part shares out its own work") << all << 2 << true;
    }
    void partsRunOnceEach() {
        QFETCH(int, parts);
        QFETCH(int, callers);
        QFETCH(bool, nested);
        std::atomic<int> faults{0};
        const auto call = [&] {
            for (int round = 0; round < 200; ++round) {
                std::vector<std::atomic<int>> runs(static_cast<size_t>(parts));
                const std::thread::id caller = std::this_thread::get_id();
                ReplyPieces::inParallel(parts, [&](int part) {
                    if (part == 0 && std::this_thread::get_id() != caller)
                        ++faults;
                    if (nested && part == parts - 1) {
                        std::atomic<int> inner{0};
                        ReplyPieces::inParallel(3, [&inner](int) { ++inner; });
                        if (inner != 3)
                            ++faults;
                    }
                    if (part == parts - 1 && round % 50 == 0) // finishing late
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    ++runs[static_cast<size_t>(part)];
                });
                for (const std::atomic<int> &count : runs) {
                    if (count != 1)
                        ++faults;
                }
            }
        };
        std::vector<std::thread> others;
        for (int i = 1; i < callers; ++i)
            others.emplace_back(call);
        call();
        for (std::thread &t : others)
            t.join();
        QCOMPARE(faults.load(), 0);
    }
};

QTEST_GUILESS_MAIN(TestReplyPieces)
#include "tst_replypieces.moc"
