#pragma once

#include "DBManager.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The operator's saved replies as a list for the screens, kept in the local store. Every change
// is written at once; what the store refused does not change the list.
class QuickRepliesStore : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screens that show the saved replies")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, TextRole };
    Q_ENUM(Role)

    // Reads the saved replies.
    explicit QuickRepliesStore(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_replies.size()); }
    const QList<QuickReply> &replies() const { return m_replies; }
    Q_INVOKABLE QString textAt(int row) const;

    // The text is trimmed; an empty one is refused. false when refused or not stored.
    Q_INVOKABLE bool add(const QString &text);
    Q_INVOKABLE bool edit(int row, const QString &text);
    Q_INVOKABLE bool remove(int row);
    // Reads the store again.
    Q_INVOKABLE void reload();

signals:
    void countChanged();

private:
    QList<QuickReply> m_replies;
};
