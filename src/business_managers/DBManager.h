#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class UserSettings;

// One saved reply of the operator, kept on the device.
struct QuickReply {
    qint64 id = 0;
    QString text;
    bool operator==(const QuickReply &) const = default;
};
class CredentialStore;
class QSqlDatabase;
class QSqlError;

// The local store: the settings row and the per-chat new-message flags in convolo.db. Every
// operation opens its own connection and closes it before it returns, on every path.
//
// The saved password is not kept in the file: it is one entry of the credential store per
// settings row (credentialKey), and the row's password column is always written empty.
//
// Failures never reach the caller: an operation that cannot use the file does nothing (a read
// gives its "nothing found" result) and the console runs on with what it has in memory. The
// operator hears of each kind of problem once per run through storageProblem. A file that is not
// a database is moved aside (convolo.db.corrupt-<time>) and a fresh one is made.
class DBManager : public QObject {
    Q_OBJECT
public:
    static DBManager *getInstance();
    // Tests: forget the instance (the next getInstance makes a new one).
    static void resetInstance();

    // The folder that holds convolo.db; the application's data directory unless set.
    void setDatabaseDirectory(const QString &directory);
    QString databaseDirectory() const;
    QString databasePath() const;

    // Where the saved password is kept; the desktop keyring unless set.
    void setCredentialStore(std::shared_ptr<CredentialStore> store);
    CredentialStore *credentialStore();
    // The name of the saved password's entry for a settings row.
    static QString credentialKey(int settingsId);

    // nullptr when the table holds no row (or the store cannot be read).
    UserSettings *getUserSettings(QObject *parent = nullptr);
    void insertUserSettings(UserSettings *settings);
    void updateUserSettings(UserSettings *settings);
    void insertNewMsgArrivedForVisitor(qint64 visitorId, int newMsgArrived);
    void deleteNewMsgArrivedForVisitor(qint64 visitorId);
    bool getNewMsgArrivedForVisitor(qint64 visitorId);
    // Where newMsgArrivedAmong() looks. Stored: the file, in one operation; what it finds is
    // remembered. Remembered: what the last such read found, kept up with this store's own
    // writes since; the file is read only when nothing is remembered (nothing read yet, or
    // forgotten after a write that failed, a damaged file set aside or a change of folder).
    // Another program writing the file meanwhile is not seen.
    enum class Flags { Stored, Remembered };
    // Of these chats, the ones getNewMsgArrivedForVisitor() would find flagged (nothing is
    // opened for an empty list).
    QSet<qint64> newMsgArrivedAmong(const QList<qint64> &visitorIds, Flags from = Flags::Stored);

    // The operator's saved replies (table quick_replies, made when missing), oldest first.
    QList<QuickReply> getQuickReplies();
    // The new row's id; 0 when the reply could not be stored.
    qint64 insertQuickReply(const QString &text);
    // Whether a row with that id was there and changed / removed.
    bool updateQuickReply(qint64 id, const QString &text);
    bool deleteQuickReply(qint64 id);

signals:
    // The store failed in a way the operator should hear of (each kind told once per run).
    void storageProblem(const QString &message);

private:
    explicit DBManager(QObject *parent = nullptr);

    enum class Problem { Database, Password };
    // The statements of one operation: `fresh` when they run on a file just made in place of a
    // damaged one; a failing statement leaves its error and gives false.
    using Body = std::function<bool(QSqlDatabase &db, bool fresh, QSqlError &error)>;
    // Runs `body` on a connection of its own, removed before this returns. false when the file
    // could not be used (the problem is reported); a file that is not a database is set aside
    // and `body` runs once more on a fresh one.
    bool withDatabase(const Body &body);
    bool openAndRun(const Body &body, bool fresh, QSqlError &error);
    bool setCorruptFileAside(QString *movedTo);
    void savePassword(const UserSettings &settings);
    void report(Problem problem, const QString &message);
    // Keeps the remembered flags up with a flag write (forgotten when it failed).
    void remember(qint64 visitorId, bool flagged, bool written);

    QString m_directory;
    // The chats with a stored flag 1, as this store last read and wrote them.
    std::optional<QSet<qint64>> m_flagged;
    std::shared_ptr<CredentialStore> m_credentials;
    bool m_toldDatabase = false;
    bool m_toldPassword = false;
};
