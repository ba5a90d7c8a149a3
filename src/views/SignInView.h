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

public:
    explicit SignInView(QObject *parent = nullptr);
    QUrl qmlSource() const override;
    bool actionBarVisible() const override { return false; }

    bool allControlsEnableDisableFlag() const { return m_allControlsEnableDisableFlag; }
    void setAllControlsEnableDisableFlag(bool v);

    UserSettings *userSettings() const;
    QUrl signInPicture() const;
    bool unencryptedFlag() const { return m_unencryptedFlag; }

    // The Sign In action: the button, the automatic sign-in and the network's return run it.
    Q_INVOKABLE void signInBtnClickHandler();

signals:
    void allControlsEnableDisableFlagChanged();
    void unencryptedFlagChanged();

protected:
    void viewCreated() override;

private:
    void updateUnencryptedFlag();
    // Once the settings of the run are read: their language, and the sign-in by itself.
    void settingsRead();

    bool m_allControlsEnableDisableFlag = true;
    bool m_unencryptedFlag = false;
};
