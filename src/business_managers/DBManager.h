#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <chrono>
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

namespace StoreDetail {
class Worker;
}

// The local store: the settings row and the per-chat new-message flags in convolo.db.
//
// Every operation runs on one worker thread of the store, in the order it was asked for, so a
// locked file or a slow keyring never holds up the event thread. Writes are queued and return
// at once (flag writes that queue up meanwhile go to the file in one transaction); flush()
// waits for all of them, and the store flushes when the application quits. The reads that
// return a value wait for their turn: tests and tools use them, the console itself reads the
// settings with loadUserSettings() and the flags from what it remembers.
//
// The saved password is not kept in the file: it is one entry of the credential store per
// settings row (credentialKey), and the row's password column is always written empty.
//
// Failures never reach the caller: an operation that cannot use the file does nothing (a read
// gives its "nothing found" result) and the console runs on with what it has in memory. The
// operator hears of each kind of problem once per run through storageProblem. A file that is not
// a database is moved aside (convolo.db.corrupt-<time>) and a fresh one is made, holding the
// settings and flags as last stored by this run.
class DBManager : public QObject {
    Q_OBJECT
    // The store has had work waiting for a while (a locked file, a slow keyring).
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    // The settings of the run are still being read (see loadUserSettings).
    Q_PROPERTY(bool settingsLoading READ settingsLoading NOTIFY settingsLoadingChanged)
public:
    static DBManager *getInstance();
    // Tests: forget the instance after its queued work is done (the next getInstance makes a
    // new one).
    static void resetInstance();
    ~DBManager() override;

    // The folder that holds convolo.db; the application's data directory unless set.
    void setDatabaseDirectory(const QString &directory);
    QString databaseDirectory() const;
    QString databasePath() const;

    // Where the saved password is kept; the desktop keyring unless set. The store calls it on
    // its own thread only.
    void setCredentialStore(std::shared_ptr<CredentialStore> store);
    // The name of the saved password's entry for a settings row.
    static QString credentialKey(int settingsId);

    // The start of a run: reads the settings row into `settings` in place, or inserts `settings`
    // as the row when the table has none (a read that fails inserts nothing), and reads the
    // stored flags. Waits at most `wait` for it; when the read takes longer, settingsLoading is
    // true until it is done and settingsLoaded then tells.
    void loadUserSettings(UserSettings *settings, std::chrono::milliseconds wait);
    bool settingsLoading() const { return m_settingsLoading; }

    // Waits for its turn. nullptr when the table holds no row (or the store cannot be read).
    UserSettings *getUserSettings(QObject *parent = nullptr);
    // Waits for its turn: the record gets its new row id.
    void insertUserSettings(UserSettings *settings);
    // Queued. A record without a row (id 0) goes into the row the start's read found or made;
    // when that read failed it is not written: it would go over a row the operator never saw.
    void updateUserSettings(UserSettings *settings);
    // Queued.
    void insertNewMsgArrivedForVisitor(qint64 visitorId, int newMsgArrived);
    void deleteNewMsgArrivedForVisitor(qint64 visitorId);
    // Queued: every flag the store remembers is removed, in the file too (the file is read when
    // nothing was read yet).
    void deleteAllNewMsgArrived();
    // Waits for its turn.
    bool getNewMsgArrivedForVisitor(qint64 visitorId);
    // Where newMsgArrivedAmong() looks. Stored: the file, waiting for its turn; what it finds is
    // remembered. Remembered: what the start's read (or the last such read) found, kept up with
    // this store's own writes since, whether or not the file took them; the file is read only
    // when nothing was read yet. Another program writing the file meanwhile is not seen.
    enum class Flags { Stored, Remembered };
    // Of these chats, the ones flagged (nothing is opened for an empty list).
    QSet<qint64> newMsgArrivedAmong(const QList<qint64> &visitorIds, Flags from = Flags::Stored);

    // Waits until every operation asked for so far has run.
    void flush();
    bool isBusy() const { return m_busy; }

    // The operator's saved replies (table quick_replies, made when missing), oldest first.
    // Each waits for its turn.
    QList<QuickReply> getQuickReplies();
    // The new row's id; 0 when the reply could not be stored.
    qint64 insertQuickReply(const QString &text);
    // Whether a row with that id was there and changed / removed.
    bool updateQuickReply(qint64 id, const QString &text);
    bool deleteQuickReply(qint64 id);

    // The same without waiting, for the screens: each is queued, and `done` runs on the event
    // thread once the store has answered, unless `context` is gone by then. A reply is named by
    // a key that only the store's thread reads or fills in: 0 until the reply has a row.
    using QuickReplyKey = std::shared_ptr<qint64>;
    // nullopt when the replies could not be read.
    void readQuickRepliesQueued(QObject *context,
                                std::function<void(std::optional<QList<QuickReply>>)> done);
    // Into the key's row, made (and put into the key) when there is none yet; `done` gets the
    // row's id, 0 when the reply could not be stored.
    void saveQuickReplyQueued(QuickReplyKey key, const QString &text, QObject *context,
                              std::function<void(qint64 id)> done);
    // A key without a row has nothing to remove: that succeeds.
    void deleteQuickReplyQueued(QuickReplyKey key, QObject *context,
                                std::function<void(bool ok)> done);

signals:
    // The store failed in a way the operator should hear of (each kind told once per run).
    void storageProblem(const QString &message);
    void busyChanged();
    void settingsLoadingChanged();
    // The read of loadUserSettings is done after its wait ran out (ok false: it failed; the
    // record kept its values).
    void settingsLoaded(bool ok);

private:
    explicit DBManager(QObject *parent = nullptr);
    friend class StoreDetail::Worker;

    // Queues `job` (run on the worker); the ticket to wait for it with.
    quint64 enqueue(std::function<void(StoreDetail::Worker &)> job);
    quint64 enqueueFlag(qint64 visitorId, int value);
    void waitFor(quint64 ticket);
    // Runs on the event thread what the worker handed back (results, problems, progress).
    void deliver();
    void setBusy(bool busy);
    void setSettingsLoading(bool loading);
    void rememberFlag(qint64 visitorId, bool flagged);

    std::unique_ptr<StoreDetail::Worker> m_worker;
    QString m_directory;
    // The chats with a stored flag 1, as this run last read them and wrote them since.
    std::optional<QSet<qint64>> m_flagged;
    bool m_toldDatabase = false;
    bool m_toldPassword = false;
    quint64 m_lastTicket = 0;
    QTimer m_busyTimer;
    bool m_busy = false;
    bool m_settingsLoading = false;
    bool m_awaitingLoad = false;
    // Flag writes asked for while the start's read is under way.
    QList<QPair<qint64, bool>> m_flagsWhileLoading;
};
