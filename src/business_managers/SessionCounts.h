#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ConvoloMobile;

// What the session lists hold, at a glance: the dashboard, the sessions tabs and the window
// title show these. Follows the shared lists, the operator's status and the language.
class SessionCounts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Belongs to the application object")
    Q_PROPERTY(int waitingCount READ waitingCount NOTIFY countsChanged)
    Q_PROPERTY(int transferredCount READ transferredCount NOTIFY countsChanged)
    Q_PROPERTY(int onlineCount READ onlineCount NOTIFY countsChanged)
    // Chats in progress with messages the operator has not seen.
    Q_PROPERTY(int unseenCount READ unseenCount NOTIFY countsChanged)
    // What asks for the operator: waiting, transferred and unseen together.
    Q_PROPERTY(int attentionCount READ attentionCount NOTIFY countsChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY windowTitleChanged)
    Q_PROPERTY(QString windowTitle READ windowTitle NOTIFY windowTitleChanged)

public:
    explicit SessionCounts(ConvoloMobile *app);

    int waitingCount() const { return m_waiting; }
    int transferredCount() const { return m_transferred; }
    int onlineCount() const { return m_online; }
    int unseenCount() const { return m_unseen; }
    int attentionCount() const { return m_waiting + m_transferred + m_unseen; }
    QString statusText() const { return m_statusText; }
    QString windowTitle() const { return m_windowTitle; }

    // Follows the session context (made after the application object).
    void watchSession();
    // Reads everything again.
    void update();

signals:
    void countsChanged();
    void windowTitleChanged();

private:
    // As update(), the flagged chats counted again only when asked.
    void refresh(bool recountUnseen);
    QString currentStatusText() const;
    bool signedIn() const;

    ConvoloMobile *m_app;
    bool m_sessionWatched = false;
    int m_waiting = 0;
    int m_transferred = 0;
    int m_online = 0;
    int m_unseen = 0;
    QString m_statusText;
    QString m_windowTitle;
};
