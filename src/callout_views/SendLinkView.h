#pragma once

#include "ActionPanel.h"

// Sends the visitor a link: an address and the text it shows.
class SendLinkView : public ActionPanel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened in a panel")
    Q_PROPERTY(QString linkDesc READ linkDesc WRITE setLinkDesc NOTIFY linkDescChanged)
    Q_PROPERTY(QString linkURL READ linkURL WRITE setLinkURL NOTIFY linkURLChanged)

public:
    using ActionPanel::ActionPanel;
    QUrl qmlSource() const override;
    QString linkDesc() const { return m_linkDesc; }
    void setLinkDesc(const QString &text);
    QString linkURL() const { return m_linkURL; }
    void setLinkURL(const QString &url);

    // The message as the server expects it: an anchor made of the two fields as typed.
    static QString buildMessage(const QString &url, const QString &desc);

    Q_INVOKABLE void okBtnClickHandler();
    Q_INVOKABLE void cancelBtnClickHandler();

signals:
    void linkDescChanged();
    void linkURLChanged();

private:
    QString m_linkDesc;
    QString m_linkURL;
};
