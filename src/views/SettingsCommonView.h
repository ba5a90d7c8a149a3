#pragma once

#include "View.h"

#include <QStringList>

class UserSettings;
Q_MOC_INCLUDE("UserSettings.h")

// The alert tab: the interface language, the two sound flags and the screen light. The check
// boxes write into the settings record as they are touched; the language waits for Save.
class SettingsCommonView : public View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A tab of the settings screen")
    Q_PROPERTY(QStringList languageNames READ languageNames CONSTANT)
    Q_PROPERTY(int selectedLanguageIndex READ selectedLanguageIndex WRITE setSelectedLanguageIndex
                   NOTIFY selectedLanguageIndexChanged)
    Q_PROPERTY(UserSettings *settings READ settings CONSTANT)
    Q_PROPERTY(bool busyIndicatorFlag READ busyIndicatorFlag NOTIFY busyIndicatorFlagChanged)

public:
    explicit SettingsCommonView(QObject *parent = nullptr);
    QUrl qmlSource() const override;
    bool actionBarVisible() const override { return false; }

    // The picker's entries: the names of the interface languages, in their order.
    QStringList languageNames() const;
    int selectedLanguageIndex() const { return m_selectedLanguageIndex; }
    void setSelectedLanguageIndex(int index);
    UserSettings *settings() const;
    bool busyIndicatorFlag() const { return m_busyIndicatorFlag; }

    // Selects the saved language in the picker; English when the saved code is none of ours.
    Q_INVOKABLE void spinnerListCreationCompleteHandler();
    // Switches the locale, stores the code, applies the screen light, writes the whole record.
    Q_INVOKABLE void saveConfigBtnClickHandler();
    // Pushes the screen of the saved replies.
    Q_INVOKABLE void quickRepliesBtnClickHandler();

signals:
    void selectedLanguageIndexChanged();
    void busyIndicatorFlagChanged();

protected:
    void viewCreated() override;

private:
    void setBusyIndicatorFlag(bool v);

    int m_selectedLanguageIndex = 0;
    bool m_busyIndicatorFlag = false;
};
