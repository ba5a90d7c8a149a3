/*
 * Holds the operator's settings as a QObject, so that QML and C++ read and edit the same fields.
 * Reads go straight to the members through inline getters. Writes take two paths: the setters
 * declared without a body belong to the bound fields, whose changes are told, while the inline
 * setters for the id, the three intervals and the language code only store the value. A listener
 * that wants every bound change connects to settingChanged; a QML binding relies on the property's
 * own signal.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The operator's settings: one record per run, held by the session context and edited in place.
// Eleven of the fields are bound: a change to a different value emits the property's own NOTIFY
// signal and settingChanged(name, old, new); an equal value does nothing.
class UserSettings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by the session context")

    Q_PROPERTY(int id READ id WRITE setId)
    Q_PROPERTY(QString serverURL READ serverURL WRITE setServerURL NOTIFY serverURLChanged)
    Q_PROPERTY(QString serverPath READ serverPath WRITE setServerPath NOTIFY serverPathChanged)
    Q_PROPERTY(QString accountName READ accountName WRITE setAccountName NOTIFY accountNameChanged)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY usernameChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(bool autoReconnectFlag READ autoReconnectFlag WRITE setAutoReconnectFlag NOTIFY
                   autoReconnectFlagChanged)
    Q_PROPERTY(bool skipLoginDialogFlag READ skipLoginDialogFlag WRITE setSkipLoginDialogFlag NOTIFY
                   skipLoginDialogFlagChanged)
    Q_PROPERTY(bool savePasswordFlag READ savePasswordFlag WRITE setSavePasswordFlag NOTIFY
                   savePasswordFlagChanged)
    Q_PROPERTY(quint32 visitorTrackingTimerInterval READ visitorTrackingTimerInterval WRITE
                   setVisitorTrackingTimerInterval)
    Q_PROPERTY(quint32 userTimerInterval READ userTimerInterval WRITE setUserTimerInterval)
    Q_PROPERTY(quint32 chatTimerInterval READ chatTimerInterval WRITE setChatTimerInterval)
    Q_PROPERTY(bool soundAlertOnNewChatRequestFlag READ soundAlertOnNewChatRequestFlag WRITE
                   setSoundAlertOnNewChatRequestFlag NOTIFY soundAlertOnNewChatRequestFlagChanged)
    Q_PROPERTY(bool soundAlertWhenNewChatMsgArrivedFlag READ soundAlertWhenNewChatMsgArrivedFlag
                   WRITE setSoundAlertWhenNewChatMsgArrivedFlag NOTIFY
                       soundAlertWhenNewChatMsgArrivedFlagChanged)
    Q_PROPERTY(bool screenLightFlag READ screenLightFlag WRITE setScreenLightFlag NOTIFY
                   screenLightFlagChanged)
    Q_PROPERTY(QString selectedLanguageCode READ selectedLanguageCode WRITE setSelectedLanguageCode)

public:
    // A record with every default.
    explicit UserSettings(QObject *parent = nullptr);
    // A record filled from one row of user_settings (column name -> value).
    static UserSettings *fromRow(const QVariantMap &row, QObject *parent = nullptr);

    // Strings are returned by value. Qt shares their data until one side is modified, so a getter
    // is cheap, and editing the returned copy leaves the record as it was.
    int id() const { return m_id; }
    QString serverURL() const { return m_serverURL; }
    QString serverPath() const { return m_serverPath; }
    QString accountName() const { return m_accountName; }
    QString username() const { return m_username; }
    QString password() const { return m_password; }
    bool autoReconnectFlag() const { return m_autoReconnectFlag; }
    bool skipLoginDialogFlag() const { return m_skipLoginDialogFlag; }
    bool savePasswordFlag() const { return m_savePasswordFlag; }
    quint32 visitorTrackingTimerInterval() const { return m_visitorTrackingTimerInterval; }
    quint32 userTimerInterval() const { return m_userTimerInterval; }
    quint32 chatTimerInterval() const { return m_chatTimerInterval; }
    bool soundAlertOnNewChatRequestFlag() const { return m_soundAlertOnNewChatRequestFlag; }
    bool soundAlertWhenNewChatMsgArrivedFlag() const {
        return m_soundAlertWhenNewChatMsgArrivedFlag;
    }
    bool screenLightFlag() const { return m_screenLightFlag; }
    QString selectedLanguageCode() const { return m_selectedLanguageCode; }

    // Stores without comparing or telling anybody, so a QML binding on id is not evaluated again
    // after this call.
    void setId(int v) { m_id = v; }
    void setServerURL(const QString &v);
    void setServerPath(const QString &v);
    void setAccountName(const QString &v);
    void setUsername(const QString &v);
    void setPassword(const QString &v);
    void setAutoReconnectFlag(bool v);
    void setSkipLoginDialogFlag(bool v);
    void setSavePasswordFlag(bool v);
    // The three intervals are stored silently. Code that has already started a timer with the old
    // value learns nothing from this call and has to read the getter again.
    void setVisitorTrackingTimerInterval(quint32 v) { m_visitorTrackingTimerInterval = v; }
    void setUserTimerInterval(quint32 v) { m_userTimerInterval = v; }
    void setChatTimerInterval(quint32 v) { m_chatTimerInterval = v; }
    void setSoundAlertOnNewChatRequestFlag(bool v);
    void setSoundAlertWhenNewChatMsgArrivedFlag(bool v);
    void setScreenLightFlag(bool v);
    // Silent as well: no signal follows, so whoever changes the language must itself see to the
    // texts already on screen.
    void setSelectedLanguageCode(const QString &v) { m_selectedLanguageCode = v; }

    // Observer operations: settingChanged is the one change notice; these say whether anybody
    // listens to it.
    bool hasObservers() const;

signals:
    // One signal serves all the bound fields, so a listener has to look at name before it
    // interprets the values. The variants hold a QString or a bool, depending on the field.
    void settingChanged(const QString &name, const QVariant &oldValue, const QVariant &newValue);

    // These signals carry no value: QML reads the property again through its getter when one
    // arrives. The member must therefore hold the new value before the signal goes out, or
    // bindings would pick up the old one.
    void serverURLChanged();
    void serverPathChanged();
    void accountNameChanged();
    void usernameChanged();
    void passwordChanged();
    void autoReconnectFlagChanged();
    void skipLoginDialogFlagChanged();
    void savePasswordFlagChanged();
    void soundAlertOnNewChatRequestFlagChanged();
    void soundAlertWhenNewChatMsgArrivedFlagChanged();
    void screenLightFlagChanged();

private:
    // T is deduced from both field and value, so the two must have exactly the same type: a
    // QString member with a QString, a bool member with a bool. The last argument picks the
    // signal, for example &UserSettings::usernameChanged for m_username. As a template with its
    // body outside this header, it can only be used where that body is visible.
    template <typename T>
    void assign(T &field, const T &value, const char *name, void (UserSettings::*notify)());

    // Stays 0 until setId() is called or a row supplies an id.
    int m_id = 0;
    QString m_serverURL;
    QString m_serverPath;
    QString m_accountName;
    QString m_username;
    QString m_password;
    bool m_autoReconnectFlag = false;
    bool m_skipLoginDialogFlag = false;
    bool m_savePasswordFlag = false;
    // This member and the five after it up to m_screenLightFlag have no initialiser here, so the
    // constructor has to give them their values. A numeric or bool field added in the same way
    // holds an indeterminate value until something sets it.
    quint32 m_visitorTrackingTimerInterval;
    quint32 m_userTimerInterval;
    quint32 m_chatTimerInterval;
    bool m_soundAlertOnNewChatRequestFlag;
    bool m_soundAlertWhenNewChatMsgArrivedFlag;
    bool m_screenLightFlag;
    QString m_selectedLanguageCode;
};
