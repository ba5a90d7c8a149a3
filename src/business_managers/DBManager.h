#pragma once

#include <QObject>
#include <QString>

class UserSettings;

// The local store: the settings row and the per-chat new-message flags in convolo.db. Every
// operation opens its own connection and closes it before it returns, on every path.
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

    // nullptr when the table holds no row (or the store cannot be read).
    UserSettings *getUserSettings(QObject *parent = nullptr);
    void insertUserSettings(UserSettings *settings);
    void updateUserSettings(UserSettings *settings);
    void insertNewMsgArrivedForVisitor(qint64 visitorId, int newMsgArrived);
    void deleteNewMsgArrivedForVisitor(qint64 visitorId);
    bool getNewMsgArrivedForVisitor(qint64 visitorId);

signals:
    // The store failed in a way the operator should hear of (told once per run).
    void storageProblem(const QString &message);

private:
    explicit DBManager(QObject *parent = nullptr);
    QString m_directory;
};
