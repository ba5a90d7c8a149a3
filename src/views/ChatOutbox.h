#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The operator's lines of one chat on their way to the server, one at a time and in order. A
// line the server did not take is kept, marked as not sent: the lines go out again by
// themselves once the chat's polls are answered (or at the next try, a little later each time),
// and the operator may send them again or discard them. A sent line stays until a poll sent
// after it has been answered, when the history holds it. An outbox lives while its chat is
// listed in progress or shown on a chat screen.
class ChatOutbox : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Belongs to a chat")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum State { Sending, Failed, Sent };
    Q_ENUM(State)
    enum Role { TextRole = Qt::UserRole + 1, StateRole };

    // The outbox of a chat, made at first use.
    static ChatOutbox *of(qint64 chat);
    // The outbox of a chat, or none.
    static ChatOutbox *find(qint64 chat);
    // A chat screen shows the chat: its outbox stays while held, whether listed or not.
    static ChatOutbox *hold(qint64 chat);
    void release();
    // The chat ended: its lines are dropped.
    static void drop(qint64 chat);
    // Tests: the first wait before a line is tried again by itself, and the longest one.
    static void setRetryDelays(int firstMs, int longestMs);
    // A count that only grows: what was sent before what.
    static quint64 stamp();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_lines.size()); }
    qint64 chat() const { return m_chat; }
    QString textAt(int row) const;
    State stateAt(int row) const;

    // A new line, sent after those before it.
    void add(const QString &text);
    // The operator's hand on a line that was not sent: again (with those before it, in order),
    // or never.
    Q_INVOKABLE void retry(int row);
    Q_INVOKABLE void discard(int row);
    // The server answered a poll of the chat: lines not sent go now.
    void serverAnswered();
    // A poll sent at `pollStamp` was answered: the lines sent before it are in the history now.
    void caughtUp(quint64 pollStamp);

signals:
    void countChanged();

private:
    explicit ChatOutbox(qint64 chat, QObject *parent);
    friend class ChatOutboxes;

    struct Line {
        quint64 serial = 0;
        QString text;
        State state = Sending;
        quint64 sentStamp = 0;
    };

    int rowOf(quint64 serial) const;
    void setState(int row, State state);
    void flush();
    void lineAnswered(quint64 serial);
    void lineFailed(quint64 serial);

    qint64 m_chat;
    QList<Line> m_lines;
    quint64 m_nextSerial = 1;
    bool m_inFlight = false;
    quint64 m_inFlightSerial = 0;
    quint64 m_inFlightSession = 0;
    QTimer m_retry;
    int m_delay = 0;
};
