#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The chat history: messages only ever appended (or all cleared), so a long conversation costs
// a new row per message and never a new layout of the whole text. Each message knows who sent
// it (the visitor, the operator, anyone else), whether it opens a run of the same sender, when
// the console received it, and for a pushed page or a link its address.
class ChatViewHistory : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Belongs to the chat screen")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        LineRole = Qt::UserRole + 1,
        SenderRole,
        BodyRole,
        KindRole,
        UrlRole,
        UrlOpenableRole,
        SideRole,
        FirstOfRunRole,
        TimeRole,
        AccessibleTextRole,
    };
    enum Side { Visitor, Own, Other };
    Q_ENUM(Side)
    enum Kind { Text, PushedPage, Link };
    Q_ENUM(Kind)

    struct Message {
        QString sender;
        QString body; // what the bubble shows: the text, a link's visible text, a page address
        Kind kind = Text;
        QString url; // a pushed page's or a link's address
        Side side = Other;
        QString line; // the plain line, its line feed included
        QDateTime arrived;
        bool firstOfRun = true;
    };

    explicit ChatViewHistory(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_messages.size()); }
    const Message &at(int row) const { return m_messages.at(row); }
    // Each message as a plain line, its line feed included.
    QStringList lines() const;
    // The whole history as one plain text.
    QString text() const { return lines().join(QString()); }

    void append(QList<Message> messages);
    // Plain lines of the form "sender : text\n", for callers that have no more than that.
    void append(const QStringList &lines);
    void clear();

    // Whether an address may be opened in the desktop's browser: http and https only.
    static bool openable(const QString &url);

signals:
    void countChanged();

private:
    QList<Message> m_messages;
};
