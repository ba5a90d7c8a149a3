#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "UserSettings.h"

class QQmlEngine;
class QJSEngine;

// The session context: the one settings record of the run and who is signed in.
class ConvoloManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(UserSettings *userSettings READ userSettings CONSTANT)
    Q_PROPERTY(int operatorId READ operatorId NOTIFY operatorIdChanged)
    Q_PROPERTY(QString operatorName READ operatorName NOTIFY operatorNameChanged)
    Q_PROPERTY(bool signedIn READ isSignedIn NOTIFY operatorIdChanged)

public:
    // Created at first use: reads the settings row, or inserts a default one (see
    // DBManager::loadUserSettings).
    static ConvoloManager *getInstance();
    static ConvoloManager *create(QQmlEngine *, QJSEngine *);
    // Tests: forget the instance (the next getInstance reads the store again).
    static void resetInstance();

    // The class-level settings record.
    static UserSettings *userSettings();

    int operatorId() const { return m_operatorId; }
    void setOperatorId(int id);
    QString operatorName() const { return m_operatorName; }
    void setOperatorName(const QString &name);
    bool isSignedIn() const;

    // What a reply may still do when it comes back, by the request it answers.
    enum class RequestRole {
        InSession,  // belongs to the session it was sent in
        EndsSession // the Offline request: it also ends a session that was lost meanwhile
    };
    // Taken when a request is sent: the session (or the signed-out spell) it was sent in.
    struct Stamp {
        quint64 generation = 0;
        RequestRole role = RequestRole::InSession;
    };
    // Counts every sign-in and every sign-out, so each session and each spell between two has
    // a number of its own.
    quint64 sessionGeneration() const { return m_generation; }
    Stamp stamp(RequestRole role = RequestRole::InSession) const { return {m_generation, role}; }
    // Whether the reply to a request sent with `stamp` may be handled: only while the session
    // (or the signed-out spell, for a login) that sent it lasts; an Offline reply also after
    // that session was lost, until the next sign-in.
    bool admits(const Stamp &stamp) const;

signals:
    void operatorIdChanged();
    void operatorNameChanged();

private:
    ConvoloManager();
    UserSettings *m_settings = nullptr;
    int m_operatorId;
    quint64 m_generation = 0;
    QString m_operatorName;
};
