#pragma once

#include "View.h"

class UserSettings;
Q_MOC_INCLUDE("UserSettings.h")

// The first screen of every run, and the screen that sign-out and network loss return to.
class SignInView : public View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Pushed from C++")
    Q_PROPERTY(bool allControlsEnableDisableFlag READ allControlsEnableDisableFlag WRITE
                   setAllControlsEnableDisableFlag NOTIFY allControlsEnableDisableFlagChanged)
    // The one settings record; the page's inputs write every edit straight into it.
    Q_PROPERTY(UserSettings *userSettings READ userSettings CONSTANT)
    Q_PROPERTY(QUrl signInPicture READ signInPicture CONSTANT)
    // The server address is a plain http:// one: the sign-in and the chats travel unencrypted.
    Q_PROPERTY(bool unencryptedFlag READ unencryptedFlag NOTIFY unencryptedFlagChanged)
    // The password field never holds the saved password (any program on the accessibility bus
    // could read it from there): it shows that one is saved and holds only what is typed.
    Q_PROPERTY(
        QString passwordInput READ passwordInput WRITE setPasswordInput NOTIFY passwordInputChanged)
    Q_PROPERTY(bool passwordSaved READ passwordSaved NOTIFY passwordSavedChanged)

public:
    explicit SignInView(QObject *parent = nullptr);
    QUrl qmlSource() const override;
    bool actionBarVisible() const override { return false; }

    bool allControlsEnableDisableFlag() const { return m_allControlsEnableDisableFlag; }
    void setAllControlsEnableDisableFlag(bool v);

    UserSettings *userSettings() const;
    QUrl signInPicture() const;
    bool unencryptedFlag() const { return m_unencryptedFlag; }

    QString passwordInput() const { return m_passwordInput; }
    // Typing replaces the password in memory; emptying the field again gives back the one
    // there was before.
    void setPasswordInput(const QString &text);
    // A password is at hand (saved, or from the run) and nothing is typed over it.
    bool passwordSaved() const;

    // The Sign In action: the button, the automatic sign-in and the network's return run it.
    Q_INVOKABLE void signInBtnClickHandler();

signals:
    void allControlsEnableDisableFlagChanged();
    void unencryptedFlagChanged();
    void passwordInputChanged();
    void passwordSavedChanged();

protected:
    void viewCreated() override;

private:
    void updateUnencryptedFlag();
    // Once the settings of the run are read: their language, and the sign-in by itself.
    void settingsRead();

    bool m_allControlsEnableDisableFlag = true;
    bool m_unencryptedFlag = false;
    QString m_passwordInput;
    QString m_passwordBeforeTyping;
    bool m_typing = false;
};
