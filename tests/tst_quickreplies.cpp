/*
 * Checks the saved quick replies from three sides: the list in memory, the screen that edits it,
 * and the rows in the SQLite file. A store changes its list at once, while its reading and writing
 * are queued with DBManager; settle() flushes that queue and has to come before a check of row ids
 * or of the file. rowsInFile reads the file on a separate connection, so the result does not rest
 * on the code under test. A second store made after the first stands for opening the list anew.
 * Each test starts from init with new singletons and an empty directory.
 */
#include "DBManager.h"
#include "QuickRepliesStore.h"
#include "QuickRepliesView.h"
#include "TestEnv.h"

#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {
// What the file itself holds, read on a connection of the test's own.
QStringList rowsInFile(const QString &path) {
    QStringList rows;
    {
        // The connection has a name of its own, so the default one is left alone. The inner block
        // destroys the database handle and the query before removeDatabase, which warns and breaks
        // open queries if the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "peek");
        db.setDatabaseName(path);
        if (db.open()) {
            // This constructor runs the statement at once. If the table is missing, next() returns
            // false and the list stays empty, just as for an empty table.
            QSqlQuery q(QStringLiteral("SELECT reply_text FROM quick_replies ORDER BY id"), db);
            while (q.next())
                rows << q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase("peek");
    return rows;
}

// Every queued store operation has run and its answer has been handed over.
void settle() {
    DBManager::getInstance()->flush();
}

QStringList texts(const QuickRepliesStore &store) {
    QStringList out;
    for (const QuickReply &r : store.replies())
        out << r.text;
    return out;
}
} // namespace

class TestQuickReplies : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // The name has to match the file DBManager makes in the directory it is given.
    QString dbPath() const { return m_dir->filePath(QStringLiteral("convolo.db")); }

private slots:
    void init() {
        // The order matters: the old singletons go before their directory is deleted by the
        // assignment below, and the new DBManager gets its directory before a test makes a store,
        // since a store starts reading when it is constructed.
        TestEnv::resetSingletons();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        DBManager::getInstance()->setDatabaseDirectory(m_dir->path());
    }
    void cleanup() { TestEnv::resetSingletons(); }

    // Added, changed and removed replies are there after a restart, in the order they were
    // added.
    void keptAcrossARestart() {
        {
            QuickRepliesStore store;
            settle();
            QCOMPARE(store.count(), 0);
            QVERIFY(store.add(QStringLiteral("Hello! How can I help you?")));
            QVERIFY(store.add(QStringLiteral("One moment, please.")));
            QVERIFY(store.add(QStringLiteral("Thank you for your visit.")));
            // Edit and remove take row numbers, not ids. Row 1 is changed first, then row 0 goes,
            // so the changed text ends up first of the two that remain.
            QVERIFY(store.edit(1, QStringLiteral("One moment please, I am checking.")));
            // Nothing is flushed before the store and the singletons go, so the writes still
            // queued must reach the file on the way down.
            QVERIFY(store.remove(0));
        }
        TestEnv::resetSingletons();
        DBManager::getInstance()->setDatabaseDirectory(m_dir->path());

        QuickRepliesStore again;
        QVERIFY(again.loading());
        settle();
        QVERIFY(!again.loading());
        QCOMPARE(texts(again),
                 (QStringList{"One moment please, I am checking.", "Thank you for your visit."}));
        QCOMPARE(rowsInFile(dbPath()), texts(again));
        // Ids stay with their replies and are never given again.
        QVERIFY(again.add(QStringLiteral("Bye")));
        // A new reply has id 0 until the store has answered with the id of its row.
        QCOMPARE(again.replies().at(2).id, 0);
        settle();
        QVERIFY(again.replies().at(2).id > again.replies().at(1).id);
        // Three replies were added before the restart and one was removed. Counting from 1 they
        // took ids 1 to 3, so the new one must get at least 4, although only two rows are left.
        QVERIFY(again.replies().at(2).id > 3);
    }

    // The table joins a file made before it existed; the settings there stay as they were.
    void tableMadeWhenMissing() {
        DBManager *db = DBManager::getInstance();
        // The file as the console makes it at its first start.
        QCOMPARE(db->getUserSettings(), nullptr);
        // Writes something other than a quick reply, so that the file exists before the first
        // store does. The last check of the test reads it back.
        db->insertNewMsgArrivedForVisitor(57, 1);
        QVERIFY(QFile::exists(dbPath()));
        QCOMPARE(rowsInFile(dbPath()), QStringList{});
        QuickRepliesStore store;
        settle();
        QCOMPARE(store.count(), 0);
        QVERIFY(store.add(QStringLiteral("Hi")));
        settle();
        QCOMPARE(rowsInFile(dbPath()), QStringList{"Hi"});
        QVERIFY(db->getNewMsgArrivedForVisitor(57));
    }

    void textStoredAsWritten_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // Pasted into a statement as plain text, this would end the string literal early. It has
        // to come back unchanged and leave the table in place.
        QTest::newRow("quotes and SQL")
            << QStringLiteral("It's \"fine\"'); DROP TABLE quick_replies;--")
            << QStringLiteral("It's \"fine\"'); DROP TABLE quick_replies;--");
        QTest::newRow("blanks around")
            << QStringLiteral("  \t Hello \n") << QStringLiteral("Hello");
        QTest::newRow("several lines")
            << QStringLiteral("Line one\nLine two") << QStringLiteral("Line one\nLine two");
        QTest::newRow("accents and emoji")
            << QStringLiteral("¿Cómo estás? Você está bem 🙂")
            << QStringLiteral("¿Cómo estás? Você está bem 🙂");
        QTest::newRow("markup") << QStringLiteral("<b>bold</b> & <a href=x>link</a>")
                                << QStringLiteral("<b>bold</b> & <a href=x>link</a>");
    }
    void textStoredAsWritten() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        {
            QuickRepliesStore store;
            QVERIFY(store.add(typed));
            // Blanks are trimmed on adding, so the list shows the stored form before the database
            // has answered.
            QCOMPARE(store.textAt(0), stored);
        }
        QuickRepliesStore again;
        settle();
        QCOMPARE(texts(again), QStringList{stored});
        QCOMPARE(rowsInFile(dbPath()), QStringList{stored});
    }

    void emptyTextRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks only") << QStringLiteral(" \t\n ");
    }
    void emptyTextRefused() {
        QFETCH(QString, typed);
        QuickRepliesStore store;
        QVERIFY(!store.add(typed));
        QVERIFY(store.add(QStringLiteral("Kept")));
        // A refused edit must leave the old text in place rather than blank the reply.
        QVERIFY(!store.edit(0, typed));
        QCOMPARE(texts(store), QStringList{"Kept"});
        settle();
        QCOMPARE(rowsInFile(dbPath()), QStringList{"Kept"});
        // The list holds one reply, so row 1 is just past its end and -1 is before its start; both
        // are refused.
        QVERIFY(!store.edit(1, QStringLiteral("no such row")));
        QVERIFY(!store.remove(-1));
    }

    // A store that cannot be used: the reading and each failed write are told in the list's
    // problem (and the store's own notice once), and what was typed stays in the list.
    void storeUnusable() {
        // A plain file stands where a folder would be needed, so no directory can be made below it
        // and the database cannot be opened.
        QFile blocker(m_dir->filePath(QStringLiteral("not-a-folder")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        DBManager::getInstance()->setDatabaseDirectory(blocker.fileName() + "/inside");
        QSignalSpy problems(DBManager::getInstance(), &DBManager::storageProblem);

        QuickRepliesView view;
        QSignalSpy told(view.replies(), &QuickRepliesStore::problemChanged);
        QVERIFY(view.replies()->loading());
        settle();
        QVERIFY(!view.replies()->loading());
        // One change of the problem for the failed reading; the failed insert further down makes
        // it two, with a different text.
        QCOMPARE(told.size(), 1);
        const QString readFailed = view.replies()->problem();
        QVERIFY(!readFailed.isEmpty());

        view.setDraftText(QStringLiteral("Hello"));
        view.saveBtnClickHandler();
        QCOMPARE(texts(*view.replies()), QStringList{"Hello"});
        settle();
        QCOMPARE(told.size(), 2);
        QVERIFY(!view.replies()->problem().isEmpty());
        QVERIFY(view.replies()->problem() != readFailed);
        QCOMPARE(texts(*view.replies()), QStringList{"Hello"});
        // The insert failed, so the reply keeps id 0, yet it can still be edited and deleted in
        // the list below.
        QCOMPARE(view.replies()->replies().at(0).id, 0);
        view.editBtnClickHandler(0);
        view.setDraftText(QStringLiteral("Hello again"));
        view.saveBtnClickHandler();
        view.deleteBtnClickHandler(0);
        settle();
        QCOMPARE(view.replies()->count(), 0);
        // The general notice came once, though the reading and the insert both failed.
        QCOMPARE(problems.size(), 1);
    }

    // Changes made before the store has answered: while the list is still being read, and
    // right after an add (its row not made yet). They land in the order they were made.
    void changesBeforeTheStoreAnswers_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty file") << QStringList{} << QStringList{"New, changed"};
        QTest::newRow("replies stored") << QStringList{"Old one", "Old two"}
                                        << QStringList{"Old one", "Old two", "New, changed"};
    }
    void changesBeforeTheStoreAnswers() {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, expected);
        {
            QuickRepliesStore store;
            // Left without a flush: the next store's reading is queued behind these inserts and so
            // must find their rows.
            for (const QString &text : stored)
                store.add(text);
        }
        {
            QuickRepliesStore store;
            QVERIFY(store.loading());
            // Stored replies are not in the list yet, so the row numbers below count the new ones
            // alone: "New" is row 0 and "Dropped" row 1. Once the reading is answered, the stored
            // ones go in front, and with two of them "New, changed" moves to row 2.
            QCOMPARE(store.count(), 0);
            // Added while reading, changed before its row exists; another added and dropped.
            QVERIFY(store.add(QStringLiteral("New")));
            QVERIFY(store.edit(0, QStringLiteral("New, changed")));
            QVERIFY(store.add(QStringLiteral("Dropped")));
            QVERIFY(store.remove(1));
            settle();
            QCOMPARE(texts(store), expected);
            QCOMPARE(store.problem(), QString());
            // No reply may be left with the placeholder id 0, even one that was edited before its
            // row was made.
            for (const QuickReply &reply : store.replies())
                QVERIFY(reply.id > 0);
            // The model role must give the same id as the reply itself, here for the last row.
            QCOMPARE(store.index(store.count() - 1).data(QuickRepliesStore::IdRole).toLongLong(),
                     store.replies().last().id);
        }
        QCOMPARE(rowsInFile(dbPath()), expected);
        QuickRepliesStore again;
        settle();
        QCOMPARE(texts(again), expected);
    }

    // The screen: add, edit (and cancel), delete, with the row being edited following deletes.
    void screen() {
        QuickRepliesView view;
        settle();
        QVERIFY(!view.saveBtnEnableFlag());
        for (const char *text : {"First", "Second", "Third"}) {
            view.setDraftText(QString::fromLatin1(text));
            QVERIFY(view.saveBtnEnableFlag());
            // With no row being edited, saving adds a reply; with one, as further down, it changes
            // that row. Both clear the draft and set the editing row back to -1.
            view.saveBtnClickHandler();
            QCOMPARE(view.draftText(), QString());
            QCOMPARE(view.editingRow(), -1);
        }
        QCOMPARE(texts(*view.replies()), (QStringList{"First", "Second", "Third"}));

        view.editBtnClickHandler(2);
        QCOMPARE(view.editingRow(), 2);
        QCOMPARE(view.draftText(), QStringLiteral("Third"));
        // Deleting a row above the one being edited keeps the edit on its reply.
        view.deleteBtnClickHandler(0);
        // Row 2 was being edited and row 0 went, so the same reply is now row 1. Without that
        // shift the save below would miss it.
        QCOMPARE(view.editingRow(), 1);
        view.setDraftText(QStringLiteral("Third, changed"));
        view.saveBtnClickHandler();
        QCOMPARE(texts(*view.replies()), (QStringList{"Second", "Third, changed"}));
        QCOMPARE(view.editingRow(), -1);

        view.editBtnClickHandler(0);
        view.setDraftText(QStringLiteral("dropped"));
        view.cancelBtnClickHandler();
        QCOMPARE(view.draftText(), QString());
        QCOMPARE(texts(*view.replies()), (QStringList{"Second", "Third, changed"}));

        // Deleting the very row being edited ends the edit and clears the draft, so a later save
        // cannot land on another reply.
        view.editBtnClickHandler(1);
        view.deleteBtnClickHandler(1);
        QCOMPARE(view.editingRow(), -1);
        QCOMPARE(view.draftText(), QString());
        settle();
        QCOMPARE(rowsInFile(dbPath()), QStringList{"Second"});

        view.setDraftText(QStringLiteral("   "));
        QVERIFY(!view.saveBtnEnableFlag());
        // One reply is left, so row 5 does not exist and no edit starts.
        view.editBtnClickHandler(5);
        QCOMPARE(view.editingRow(), -1);
    }
};

QTEST_MAIN(TestQuickReplies)
#include "tst_quickreplies.moc"
