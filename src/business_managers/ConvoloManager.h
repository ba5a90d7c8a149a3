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
    // Created at first use: reads the settings row, or inserts a default one.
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

signals:
    void operatorIdChanged();
    void operatorNameChanged();

private:
    ConvoloManager();
    UserSettings *m_settings = nullptr;
    int m_operatorId;
    QString m_operatorName;
};
