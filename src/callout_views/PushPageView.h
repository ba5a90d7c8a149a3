#pragma once

#include "ActionPanel.h"

// Pushes a page address to the visitor's browser.
class PushPageView : public ActionPanel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened in a panel")
    Q_PROPERTY(QString linkURL READ linkURL WRITE setLinkURL NOTIFY linkURLChanged)

public:
    using ActionPanel::ActionPanel;
    QUrl qmlSource() const override;
    QString linkURL() const { return m_linkURL; }
    void setLinkURL(const QString &url);

    Q_INVOKABLE void okBtnClickHandler();
    Q_INVOKABLE void cancelBtnClickHandler();

signals:
    void linkURLChanged();

private:
    QString m_linkURL;
};
