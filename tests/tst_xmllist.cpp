#include "XMLList.h"

#include <QAbstractItemModelTester>
#include <QDomDocument>
#include <QSignalSpy>
#include <QTest>

// The shared lists keep the rows of entries that stay and report only what changed.
class TestXmlList : public QObject {
    Q_OBJECT

    // Entries from "id:text" pairs, in a document of their own (as a new reply would be).
    QList<QDomElement> entries(const QStringList &items) {
        auto doc = std::make_shared<QDomDocument>();
        m_docs.append(doc);
        QDomElement root = doc->createElement(QStringLiteral("Users"));
        doc->appendChild(root);
        QList<QDomElement> list;
        for (const QString &item : items) {
            const auto parts = item.split(QLatin1Char(':'));
            QDomElement e = doc->createElement(QStringLiteral("User"));
            e.setAttribute(QStringLiteral("ID"), parts.at(0));
            e.appendChild(doc->createTextNode(parts.value(1, parts.at(0))));
            root.appendChild(e);
            list.append(e);
        }
        return list;
    }
    static QStringList ids(const XMLList &list) {
        QStringList out;
        for (const QDomElement &e : list.entries())
            out << e.attribute(QStringLiteral("ID"));
        return out;
    }
    QList<std::shared_ptr<QDomDocument>> m_docs;

private slots:
    void replaceKeepsRowsAndReportsChanges_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("changed");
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
        QTest::newRow("repeated id")
            << QStringList{"1:a"} << QStringList{"1:a", "1:b"} << 2 << 1 << 0 << false;
    }
    void replaceKeepsRowsAndReportsChanges() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        QFETCH(int, changed);
        QFETCH(bool, reset);

        XMLList list;
        QAbstractItemModelTester tester(&list,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.setEntries(entries(before));

        QSignalSpy ins(&list, &QAbstractItemModel::rowsInserted);
        QSignalSpy rem(&list, &QAbstractItemModel::rowsRemoved);
        QSignalSpy chg(&list, &QAbstractItemModel::dataChanged);
        QSignalSpy rst(&list, &QAbstractItemModel::modelReset);
        const QList<QDomElement> next = entries(after);
        list.setEntries(next);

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
    }

    void reorderMovesRows() {
        XMLList list;
        QAbstractItemModelTester tester(&list,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.setEntries(entries({"1", "2", "3"}));
        QSignalSpy ins(&list, &QAbstractItemModel::rowsInserted);
        list.setEntries(entries({"3", "1", "2"}));
        QCOMPARE(ids(list), (QStringList{"3", "1", "2"}));
        QVERIFY(ins.isEmpty());
    }

    void inPlaceChangeIsAnnounced() {
        XMLList list;
        const auto items = entries({"1:a", "2:b"});
        list.setEntries(items);
        QSignalSpy changed(&list, &XMLList::listChanged);
        QSignalSpy rows(&list, &QAbstractItemModel::dataChanged);
        QDomElement second = items.at(1);
        second.setAttribute(QStringLiteral("state"), QStringLiteral("Chatting"));
        list.entryChanged(second);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(list.get(1).value(QStringLiteral("state")).toString(), QStringLiteral("Chatting"));
    }

    void ownTextIgnoresChildText() {
        QDomDocument doc;
        QVERIFY(bool(doc.setContent(
            QByteArrayLiteral("<User ID='5'>  Ann <language>es</language> Lee  </User>"))));
        const QDomElement e = doc.documentElement();
        QCOMPARE(XMLList::ownText(e), QStringLiteral("Ann  Lee"));
        const QVariantMap fields = XMLList::fieldsOf(e);
        QCOMPARE(fields.value(QStringLiteral("language")).toString(), QStringLiteral("es"));
        QCOMPARE(fields.value(QStringLiteral("ID")).toString(), QStringLiteral("5"));
    }
};

QTEST_GUILESS_MAIN(TestXmlList)
#include "tst_xmllist.moc"
