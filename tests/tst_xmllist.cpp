/*
 * Checks how XMLList takes a new list of entries: which rows it keeps, which model signals it
 * emits and in what order, and how XmlEntry decides that two entries have equal content. Most list
 * tests run the same course: fill the list, attach listeners, call setEntries again, then compare
 * the signals and rows with the expected ones. The data-driven tests take their cases from a
 * function of the same name ending in _data. Entries are made from short XML text through
 * ReplyEntries, and entries changed in place reach the list through entryChanged.
 */
#include "XMLList.h"
#include "support/ReplyEntries.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

// The shared lists keep the rows of entries that stay and report only what changed.
class TestXmlList : public QObject {
    Q_OBJECT

    // Entries from "id:text" pairs, read as a new reply's would be.
    static QList<XmlEntry> entries(const QStringList &items) {
        // "1:a" becomes <User ID="1">a</User>, and the elements follow one another without a
        // common root. Nothing is escaped, so test items must not hold markup characters.
        QByteArray xml;
        for (const QString &item : items) {
            // An item without a colon uses its id as its text too, so "3" reads as "3:3" and keeps
            // equal content wherever it is placed. ":a" gives an ID attribute with no characters
            // in it.
            const auto parts = item.split(QLatin1Char(':'));
            xml += "<User ID=\"" + parts.at(0).toUtf8() + "\">" +
                   parts.value(1, parts.at(0)).toUtf8() + "</User>";
        }
        return ReplyEntries::of(xml);
    }
    static QStringList ids(const XMLList &list) {
        QStringList out;
        for (const XmlEntry &e : list.entries())
            out << e.attribute(u"ID");
        return out;
    }
    // Goes through data() and a role, the way a view would ask. Only whether the number differs
    // between two readings matters to the tests, not its size.
    static int revisionOf(const XMLList &list, int row) {
        return list.data(list.index(row), XMLList::RevisionRole).toInt();
    }

private slots:
    void replaceKeepsRowsAndReportsChanges_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        // Inserted and removed count rows, not signals: one signal covering rows 2 to 3 adds 2.
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        // This number is checked twice, against the count of dataChanged signals and against the
        // rows whose revision moved. Both agree only when no two changed rows are neighbours that
        // could share one signal, so keep that in mind when adding a case.
        QTest::addColumn<int>("changed");
        // False in every case: even a complete replacement has to be told as removals and
        // insertions, because a reset would make views drop their state for all rows.
        QTest::addColumn<bool>("reset");

        QTest::newRow("same content")
            << QStringList{"1:a", "2:b"} << QStringList{"1:a", "2:b"} << 0 << 0 << 0 << false;
        QTest::newRow("one text changes")
            << QStringList{"1:a", "2:b", "3:c"} << QStringList{"1:a", "2:B", "3:c"} << 0 << 0 << 1
            << false;
        QTest::newRow("one comes") << QStringList{"1:a", "3:c"} << QStringList{"1:a", "2:b", "3:c"}
                                   << 1 << 0 << 0 << false;
        QTest::newRow("one goes") << QStringList{"1:a", "2:b", "3:c"} << QStringList{"1:a", "3:c"}
                                  << 0 << 1 << 0 << false;
        QTest::newRow("all new") << QStringList{"1:a"} << QStringList{"7:x", "8:y"} << 2 << 1 << 0
                                 << false;
        QTest::newRow("to empty") << QStringList{"1:a", "2:b"} << QStringList{} << 0 << 2 << 0
                                  << false;
        // Two new rows claim id 1, so neither is matched with the old row, not even the one with
        // the same text. The old row goes and both come in: 2 inserted, 1 removed.
        QTest::newRow("repeated id")
            << QStringList{"1:a"} << QStringList{"1:a", "1:b"} << 2 << 1 << 0 << false;
        // The run of rows kept in place, found without a table of ids.
        QTest::newRow("oldest leave, one kept changes, newcomers at the end")
            << QStringList{"1:a", "2:b", "3:c", "4:d"} << QStringList{"3:c", "4:D", "5:e", "6:f"}
            << 2 << 2 << 1 << false;
        QTest::newRow("newcomers at the top, oldest leave at the bottom")
            << QStringList{"1:a", "2:b", "3:c"} << QStringList{"0:z", "1:a", "2:B"} << 1 << 1 << 1
            << false;
        // Id 2 was unique before but is repeated in the new list, so its old row is not kept: all
        // 3 new rows are inserted and both old ones removed.
        QTest::newRow("a newcomer repeats a kept id")
            << QStringList{"1:a", "2:b"} << QStringList{"2:b", "3:c", "2:x"} << 3 << 2 << 0
            << false;
        // Moves are not counted by any of these columns, and the final revision check also
        // requires that a moved row keeps its revision.
        QTest::newRow("the first row comes back at the end")
            << QStringList{"1:a", "2:b", "3:c"} << QStringList{"2:b", "3:c", "1:a"} << 0 << 0 << 0
            << false;
        // The row with the blank id leaves and "4:d" arrives, while 2 and 3 stay in place despite
        // the unusual row ahead of them.
        QTest::newRow("a row without an id at the front")
            << QStringList{":a", "2:b", "3:c"} << QStringList{"2:b", "3:c", "4:d"} << 1 << 1 << 0
            << false;
    }
    void replaceKeepsRowsAndReportsChanges() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        QFETCH(int, changed);
        QFETCH(bool, reset);

        XMLList list;
        // Attached before the first fill, so the tester checks the model's consistency on the
        // signals of both setEntries calls and reports a breach as a test failure.
        QAbstractItemModelTester tester(&list,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.setEntries(entries(before));
        // Keyed by id, so the ids in "before" must be unique here; a repeated one would overwrite
        // the earlier revision.
        QHash<QString, int> revisionBefore;
        for (int row = 0; row < list.count(); ++row)
            revisionBefore.insert(ids(list).at(row), revisionOf(list, row));

        // The spies start after the first fill, otherwise its insertions would be added to the
        // expected numbers.
        QSignalSpy ins(&list, &QAbstractItemModel::rowsInserted);
        QSignalSpy rem(&list, &QAbstractItemModel::rowsRemoved);
        QSignalSpy chg(&list, &QAbstractItemModel::dataChanged);
        QSignalSpy rst(&list, &QAbstractItemModel::modelReset);
        const QList<XmlEntry> next = entries(after);
        list.setEntries(next);

        // The signal arguments are parent, first and last, with last included, hence the + 1: rows
        // 2 to 3 give 3 - 2 + 1 = 2.
        int insertedRows = 0, removedRows = 0;
        for (const auto &args : ins)
            insertedRows += args.at(2).toInt() - args.at(1).toInt() + 1;
        for (const auto &args : rem)
            removedRows += args.at(2).toInt() - args.at(1).toInt() + 1;
        QCOMPARE(insertedRows, inserted);
        QCOMPARE(removedRows, removed);
        QCOMPARE(int(chg.size()), changed);
        QCOMPARE(!rst.isEmpty(), reset);
        // The list now holds exactly the new elements, by identity, in the new order.
        QCOMPARE(list.entries(), next);
        // A row's revision moves exactly when the row is new or told changed.
        int revised = 0;
        for (int row = 0; row < list.count(); ++row) {
            // An id that was not there before falls back to -1 and so counts as revised. A row
            // removed and inserted again under its old id must also have a new revision: in the
            // "repeated id" case both rows are compared with the one old number, and both must
            // differ from it.
            if (revisionOf(list, row) != revisionBefore.value(ids(list).at(row), -1))
                ++revised;
        }
        QCOMPARE(revised, inserted + changed);
    }

    void reorderMovesRows() {
        XMLList list;
        QAbstractItemModelTester tester(&list,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Without a colon the text equals the id, so the second list differs from this one in
        // order only.
        list.setEntries(entries({"1", "2", "3"}));
        QSignalSpy ins(&list, &QAbstractItemModel::rowsInserted);
        list.setEntries(entries({"3", "1", "2"}));
        QCOMPARE(ids(list), (QStringList{"3", "1", "2"}));
        QVERIFY(ins.isEmpty());
    }

    // What the rows of a view hear: each run of inserted, removed or changed rows at once, and
    // a reordered list through moves alone, however long it is.
    void changesAreToldInRuns_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        // The signals in the order they are heard, joined by commas. Row numbers are those valid
        // at the moment of each signal, so a later entry already counts the effect of the earlier
        // ones.
        QTest::addColumn<QString>("told");

        QTest::newRow("every row changed")
            << QStringList{"1:a", "2:b", "3:c", "4:d"} << QStringList{"1:A", "2:B", "3:C", "4:D"}
            << "changed 0-3";
        QTest::newRow("two runs changed")
            << QStringList{"1:a", "2:b", "3:c", "4:d", "5:e"}
            << QStringList{"1:A", "2:B", "3:c", "4:D", "5:e"} << "changed 0-1, changed 3-3";
        // Once rows 0-1 are gone, 3 and 4 sit at rows 0 and 1, so 5 and 6 come in at 2-3.
        QTest::newRow("oldest leave, newest come")
            << QStringList{"1", "2", "3", "4"} << QStringList{"3", "4", "5", "6"}
            << "removed 0-1, inserted 2-3";
        // The first run puts 2 and 3 at rows 1-2, which pushes 4 to row 3; 5 then lands at row 4.
        QTest::newRow("newcomers between")
            << QStringList{"1", "4"} << QStringList{"1", "2", "3", "4", "5"}
            << "inserted 1-2, inserted 4-4";
        QTest::newRow("swap") << QStringList{"1", "2", "3"} << QStringList{"1", "3", "2"}
                              << "moved 2 to 1";
        // Changes are told last, with final row numbers: 4 was row 3 at first and is row 1 after
        // the removal.
        QTest::newRow("oldest leave, one kept changes, newest come")
            << QStringList{"1:a", "2:b", "3:c", "4:d"} << QStringList{"3:c", "4:D", "5:e"}
            << "removed 0-1, inserted 2-2, changed 1-1";
        QTest::newRow("newest come at the top, oldest leave at the bottom")
            << QStringList{"1", "2", "3", "4"} << QStringList{"0", "1", "2"}
            << "removed 2-3, inserted 0-0";
        // Unlike a repeat that arrives with a new reply, an id repeated on both sides at the same
        // places is matched by position, so only the row whose text differs is told.
        QTest::newRow("repeats of an id kept in place pair by place")
            << QStringList{"1:a", "1:b", "2:c"} << QStringList{"1:a", "1:B", "2:c"}
            << "changed 1-1";
        QTest::newRow("one leaves from the middle")
            << QStringList{"1", "2", "3", "4"} << QStringList{"1", "2", "4"} << "removed 2-2";
        // Step by step: 1 2 3 becomes 2 1 3, then 2 3 1. The rows that belong further up are
        // lifted, rather than the first one being sent down.
        QTest::newRow("the first row moves to the end")
            << QStringList{"1", "2", "3"} << QStringList{"2", "3", "1"}
            << "moved 1 to 0, moved 2 to 1";
        // Rows with different ids are never turned into one another by a change, even at the same
        // place; the old one is removed before the new one is inserted.
        QTest::newRow("a newcomer at the top replaces the first")
            << QStringList{"1", "2", "3"} << QStringList{"0", "2", "3"}
            << "removed 0-0, inserted 0-0";
        QTest::newRow("nothing to nothing") << QStringList{} << QStringList{} << "";
    }
    void changesAreToldInRuns() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QString, told);

        XMLList list;
        QAbstractItemModelTester tester(&list,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Filled before the connections are made, so that "heard" starts with the second call.
        list.setEntries(entries(before));
        QStringList heard;
        connect(&list, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex &a, const QModelIndex &b) {
                    heard << QStringLiteral("changed %1-%2").arg(a.row()).arg(b.row());
                });
        connect(&list, &QAbstractItemModel::rowsInserted, this,
                [&](const QModelIndex &, int a, int b) {
                    heard << QStringLiteral("inserted %1-%2").arg(a).arg(b);
                });
        connect(&list, &QAbstractItemModel::rowsRemoved, this,
                [&](const QModelIndex &, int a, int b) {
                    heard << QStringLiteral("removed %1-%2").arg(a).arg(b);
                });
        // The last row of the moved block is left out of the text. Qt gives the destination in
        // numbering from before the move, which for an upward move is also the row where it ends
        // up.
        connect(&list, &QAbstractItemModel::rowsMoved, this,
                [&](const QModelIndex &, int a, int, const QModelIndex &, int to) {
                    heard << QStringLiteral("moved %1 to %2").arg(a).arg(to);
                });
        list.setEntries(entries(after));
        QCOMPARE(heard.join(QStringLiteral(", ")), told);
        // Besides the signals, the resulting order must match "after"; the part before the first
        // colon is the same id that entries() writes.
        QCOMPARE(ids(list).join(QLatin1Char(' ')), [&] {
            QStringList out;
            for (const QString &item : after)
                out << item.section(QLatin1Char(':'), 0, 0);
            return out.join(QLatin1Char(' '));
        }());
    }

    // A long list turned round is reordered by moves, keeping every row and its element.
    void longReorderKeepsEveryRow() {
        QStringList forward;
        for (int i = 0; i < 3000; ++i)
            forward << QString::number(i);
        QStringList backward = forward;
        std::reverse(backward.begin(), backward.end());
        // Built from swaps alone, so every id stays present exactly once, and without a random
        // source the order is the same on each run. For example, i = 1 swaps with 7919 % 3000 =
        // 1919.
        QStringList shuffled = forward;
        for (int i = 0; i < shuffled.size(); ++i)
            shuffled.swapItemsAt(i, (i * 7919) % shuffled.size());

        // Each order starts from a new list in forward order, so the two reorderings do not affect
        // each other.
        for (const QStringList &order : {backward, shuffled}) {
            XMLList list;
            list.setEntries(entries(forward));
            QSignalSpy ins(&list, &QAbstractItemModel::rowsInserted);
            QSignalSpy rem(&list, &QAbstractItemModel::rowsRemoved);
            QSignalSpy chg(&list, &QAbstractItemModel::dataChanged);
            const QList<XmlEntry> next = entries(order);
            list.setEntries(next);
            QCOMPARE(list.entries(), next);
            QVERIFY(ins.isEmpty());
            QVERIFY(rem.isEmpty());
            QVERIFY(chg.isEmpty());
        }
    }

    // A row changed in place and announced is compared as it is now, not as it was listed.
    void rowChangedInPlaceIsComparedAsItIsNow_data() {
        QTest::addColumn<QString>("nextText");
        QTest::addColumn<bool>("told");
        // As first listed, row 2 had no Label. Comparing with that old state would report a change
        // here as well, so this is the case that shows the list uses the present content.
        QTest::newRow("reply agrees with the change") << "B" << false;
        QTest::newRow("reply has the old text") << "b" << true;
    }
    void rowChangedInPlaceIsComparedAsItIsNow() {
        QFETCH(QString, nextText);
        QFETCH(bool, told);
        XMLList list;
        const QList<XmlEntry> first = entries({"1:a", "2:b"});
        list.setEntries(first);
        XmlEntry second = first.at(1);
        // The entry is a handle to the element the list holds, so this alters the row's content;
        // entryChanged must follow to let the list know.
        second.set({{false, u"Label", QStringLiteral("B")}});
        list.entryChanged(second);
        // Placed after entryChanged, so only signals from the coming setEntries are counted.
        QSignalSpy rows(&list, &QAbstractItemModel::dataChanged);
        QList<XmlEntry> next = entries({"1:a", "2:b"});
        next[1].set({{false, u"Label", nextText}});
        list.setEntries(next);
        QCOMPARE(!rows.isEmpty(), told);
    }

    // Entries compare by what a row can show: attribute order, and how a text was written,
    // do not count; anything else does.
    void sameContent_data() {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("attribute order") << QByteArray("<v ID='1' Active='0'><t>5</t></v>")
                                         << QByteArray("<v Active='0' ID='1'><t>5</t></v>") << true;
        QTest::newRow("attribute value") << QByteArray("<v ID='1' Active='0'/>")
                                         << QByteArray("<v ID='1' Active='5'/>") << false;
        // Both elements have the same names and the same values, only paired differently, so
        // ignoring attribute order must not loosen the tie between a name and its value.
        QTest::newRow("attribute swapped values")
            << QByteArray("<v a='1' b='2'/>") << QByteArray("<v a='2' b='1'/>") << false;
        QTest::newRow("child text")
            << QByteArray("<v><t>5</t></v>") << QByteArray("<v><t>6</t></v>") << false;
        QTest::newRow("child order")
            << QByteArray("<v><a/><b/></v>") << QByteArray("<v><b/><a/></v>") << false;
        // The element names and the joined text are equal on both sides; only the place of the
        // text differs, and that must count.
        QTest::newRow("text moved to a child")
            << QByteArray("<v><a/>x</v>") << QByteArray("<v><a>x</a></v>") << false;
        QTest::newRow("cdata or text")
            << QByteArray("<v><![CDATA[x]]></v>") << QByteArray("<v>x</v>") << true;
        QTest::newRow("namespace or none")
            << QByteArray("<v xmlns='urn:a'/>") << QByteArray("<v/>") << false;
        QTest::newRow("name") << QByteArray("<v/>") << QByteArray("<w/>") << false;
    }
    void sameContent() {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, same);
        QCOMPARE(ReplyEntries::one(a).sameContent(ReplyEntries::one(b)), same);
    }

    // An entry changed in place compares as one read with that content: its copy out of the
    // block it was read into, and its digest, follow every kind of change.
    void changedInPlaceComparesAsRead_data() {
        QTest::addColumn<QByteArray>("read");
        QTest::addColumn<QString>("child");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("other");
        QTest::addColumn<bool>("same");
        // "5" and "6" have the same length, whereas the next case needs more room than the text
        // had when read.
        QTest::newRow("same length written over")
            << QByteArray("<v ID='1'><t>5</t></v>") << "t"
            << "6" << QByteArray("<v ID='1'><t>6</t></v>") << true;
        QTest::newRow("longer, written anew")
            << QByteArray("<v ID='1'><t>5</t></v>") << "t"
            << "55" << QByteArray("<v ID='1'><t>55</t></v>") << true;
        // No child u exists yet, so setChildText has to create it, and it must come after t
        // because child order counts in the comparison.
        QTest::newRow("added at the end")
            << QByteArray("<v ID='1'><t>5</t></v>") << "u"
            << "x" << QByteArray("<v ID='1'><t>5</t><u>x</u></v>") << true;
        // The entry is compared with its own former content; a digest left over from reading would
        // wrongly call them equal.
        QTest::newRow("now differs") << QByteArray("<v ID='1'><t>5</t></v>") << "t"
                                     << "6" << QByteArray("<v ID='1'><t>5</t></v>") << false;
    }
    void changedInPlaceComparesAsRead() {
        QFETCH(QByteArray, read);
        QFETCH(QString, child);
        QFETCH(QString, text);
        QFETCH(QByteArray, other);
        QFETCH(bool, same);
        XmlEntry entry = ReplyEntries::one(read);
        const XmlEntry held = entry; // another handle sees the change too
        QVERIFY(entry.setChildText(child, text));
        QCOMPARE(held.childText(child), text);
        // Compared in both directions, since the changed entry may be either the one asking or the
        // one compared with.
        QCOMPARE(held.sameContent(ReplyEntries::one(other)), same);
        QCOMPARE(ReplyEntries::one(other).sameContent(held), same);
    }

    void inPlaceChangeIsAnnounced() {
        XMLList list;
        const auto items = entries({"1:a", "2:b"});
        list.setEntries(items);
        const int first = revisionOf(list, 0);
        const int second = revisionOf(list, 1);
        QSignalSpy changed(&list, &XMLList::listChanged);
        QSignalSpy rows(&list, &QAbstractItemModel::dataChanged);
        // Another handle to the element behind row 1, so the attribute set through it is visible
        // in the list, as the get(1) check below confirms.
        XmlEntry secondEntry = items.at(1);
        secondEntry.setAttribute(QStringLiteral("state"), QStringLiteral("Chatting"));
        list.entryChanged(secondEntry);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(list.get(1).value(QStringLiteral("state")).toString(), QStringLiteral("Chatting"));
        // Only the announced row gets a new revision; its neighbour's must stay, or unchanged rows
        // would look changed to whoever reads the role.
        QCOMPARE(revisionOf(list, 0), first);
        QVERIFY(revisionOf(list, 1) != second);
    }

    // Each run of text is trimmed by itself; a child's text is the child's.
    void ownTextIgnoresChildText() {
        const XmlEntry e =
            ReplyEntries::one("<User ID='5'>  Ann <language>es</language> Lee  </User>");
        // The runs "  Ann " and " Lee  " on either side of the child are trimmed and then joined
        // with nothing between them, which gives "AnnLee" without a space.
        QCOMPARE(e.text(), QStringLiteral("AnnLee"));
        // Child texts and attributes share one map, each under its own name.
        const QVariantMap fields = e.fields();
        QCOMPARE(fields.value(QStringLiteral("language")).toString(), QStringLiteral("es"));
        QCOMPARE(fields.value(QStringLiteral("ID")).toString(), QStringLiteral("5"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestXmlList)
#include "tst_xmllist.moc"
