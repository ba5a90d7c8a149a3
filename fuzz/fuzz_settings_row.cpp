// A settings row as any program could have left it in convolo.db: every column of any SQLite
// type and content. The console must read it, save it, and read back what it saved.
//
// Input: the row id, then the fifteen columns, separated by the byte 0x1f. A missing or empty
// piece is NULL; otherwise its first byte is the type: 'i' integer, 'r' real, 'b' blob, any
// other byte text (the raw bytes, not checked as UTF-8), followed by the value.
#include "FuzzHarness.h"

#include "DBManager.h"
#include "FakeCredentialStore.h"
#include "UserSettings.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <limits>
#include <memory>
#include <utility>

namespace {

const QStringList kColumns = {
    QStringLiteral("server_url"),
    QStringLiteral("server_path"),
    QStringLiteral("account_name"),
    QStringLiteral("user_name"),
    QStringLiteral("password"),
    QStringLiteral("auto_re_connect"),
    QStringLiteral("skip_login_dialog"),
    QStringLiteral("save_password"),
    QStringLiteral("visitor_tracking_interval"),
    QStringLiteral("chat_timer_interval"),
    QStringLiteral("user_timer_interval"),
    QStringLiteral("sound_alert_on_new_chat_request"),
    QStringLiteral("sound_alert_on_new_msg_arrived"),
    QStringLiteral("screen_light"),
    QStringLiteral("lang_code"),
};

struct Value {
    QString placeholder = QStringLiteral("?");
    QVariant bound;
};

Value valueOf(const QByteArray &piece) {
    Value v;
    if (piece.isEmpty()) {
        v.bound = QVariant(QMetaType(QMetaType::QString)); // NULL
        return v;
    }
    const QByteArray rest = piece.mid(1);
    bool ok = false;
    switch (piece.at(0)) {
    case 'i': {
        const qlonglong n = rest.toLongLong(&ok);
        v.bound = ok ? QVariant(n) : QVariant(QString::fromLatin1(rest.toHex()));
        break;
    }
    case 'r': {
        const double d = rest.toDouble(&ok);
        v.bound = ok ? QVariant(d) : QVariant(0.5);
        break;
    }
    case 'b':
        v.bound = QVariant(rest);
        break;
    default:
        // The bytes as they are: SQLite takes a blob cast to text without looking at it.
        v.placeholder = QStringLiteral("CAST(? AS TEXT)");
        v.bound = QVariant(rest);
        break;
    }
    return v;
}

// The program that leaves the row: a connection of its own on the store's file, kept for the run
// (it is not the store, whose every operation opens and closes its own).
QSqlDatabase &outside(const QString &path) {
    static QSqlDatabase db = [&path] {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "fuzz-outside");
        d.setDatabaseName(path);
        if (!d.open())
            Fuzz::fail(QStringLiteral("cannot open the database: ") + d.lastError().text());
        return d;
    }();
    return db;
}

void writeRow(QSqlDatabase &db, qint64 rowId, const QList<Value> &values) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("DELETE FROM user_settings")))
        Fuzz::fail(QStringLiteral("cannot empty the table: ") + query.lastError().text());
    QStringList placeholders{QStringLiteral("?")};
    for (const Value &v : values)
        placeholders.append(v.placeholder);
    query.prepare(
        QStringLiteral("INSERT INTO user_settings (id, %1) VALUES (%2)")
            .arg(kColumns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))));
    query.addBindValue(rowId);
    for (const Value &v : values)
        query.addBindValue(v.bound);
    if (!query.exec())
        Fuzz::fail(QStringLiteral("cannot write the row: ") + query.lastError().text());
}

QString passwordColumn(QSqlDatabase &db) {
    QSqlQuery query(QStringLiteral("SELECT password FROM user_settings"), db);
    return query.next() ? query.value(0).toString() : QString();
}

// Every field but the password, which follows its own rule.
QString differingField(const UserSettings &a, const UserSettings &b) {
#define SAME(getter)                                                                               \
    if (a.getter() != b.getter())                                                                  \
        return QStringLiteral(#getter);
    SAME(id)
    SAME(serverURL)
    SAME(serverPath)
    SAME(accountName)
    SAME(username)
    SAME(autoReconnectFlag)
    SAME(skipLoginDialogFlag)
    SAME(savePasswordFlag)
    SAME(visitorTrackingTimerInterval)
    SAME(chatTimerInterval)
    SAME(userTimerInterval)
    SAME(soundAlertOnNewChatRequestFlag)
    SAME(soundAlertWhenNewChatMsgArrivedFlag)
    SAME(screenLightFlag)
    SAME(selectedLanguageCode)
#undef SAME
    return {};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    Fuzz::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QList<QByteArray> pieces =
        QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\x1f');
    bool idOk = false;
    qint64 rowId = pieces.value(0).trimmed().toLongLong(&idOk);
    if (!idOk)
        rowId = 1;
    QList<Value> values;
    for (int i = 0; i < int(kColumns.size()); ++i)
        values.append(valueOf(pieces.value(i + 1)));

    // One store and one file for the run; each input gets a new keyring. Setting the directory
    // again makes the store forget the row and flags it last read.
    DBManager *db = DBManager::getInstance();
    db->flush();
    static bool fileMade = false;
    if (!std::exchange(fileMade, true)) {
        QDir(Fuzz::dataDirectory()).removeRecursively();
        db->setDatabaseDirectory(Fuzz::dataDirectory());
        db->setCredentialStore(std::make_shared<FakeCredentialStore>());
        // Makes the file and its tables; there is no row yet.
        if (std::unique_ptr<UserSettings>(db->getUserSettings()))
            Fuzz::fail(QStringLiteral("a row in a file just made"));
        Fuzz::endStoreAtExit(); // Qt SQL is in use now
    }
    db->setDatabaseDirectory(Fuzz::dataDirectory());
    db->setCredentialStore(std::make_shared<FakeCredentialStore>());
    QSqlDatabase &file = outside(db->databasePath());
    writeRow(file, rowId, values);

    const std::unique_ptr<UserSettings> first(db->getUserSettings());
    if (!first)
        Fuzz::fail(QStringLiteral("the row was not read"));
    const bool idFits =
        rowId >= std::numeric_limits<int>::min() && rowId <= std::numeric_limits<int>::max();
    if (first->id() != (idFits ? int(rowId) : 0))
        Fuzz::fail(QStringLiteral("row %1 was read as id %2").arg(rowId).arg(first->id()));

    db->updateUserSettings(first.get());
    db->flush(); // the store writes on a thread of its own
    const bool saved = first->id() == rowId;
    if (saved && !passwordColumn(file).isEmpty())
        Fuzz::fail(QStringLiteral("the password column still holds a value after a save"));

    const std::unique_ptr<UserSettings> second(db->getUserSettings());
    if (!second)
        Fuzz::fail(QStringLiteral("the saved row was not read back"));
    const QString field = differingField(*first, *second);
    if (!field.isEmpty())
        Fuzz::fail(
            QStringLiteral("%1 changed between a read and the read after saving it").arg(field));
    // Saved: kept only when asked for. Not saved (no row has the record's id): as it was.
    const QString expectedPassword =
        !saved || (first->savePasswordFlag() && !first->password().isEmpty()) ? first->password()
                                                                              : QString();
    if (second->password() != expectedPassword)
        Fuzz::fail(QStringLiteral("the password did not survive the save as it should"));
    return 0;
}
