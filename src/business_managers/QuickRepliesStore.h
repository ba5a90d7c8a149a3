#pragma once

#include "DBManager.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The operator's saved replies as a list for the screens, kept in the local store. Nothing here
// waits for the store: the list arrives once it has been read (loading until then), and a
// change shows at once and is queued to the file. A change the file did not take stays in the
// list for the rest of the run, and problem tells the operator.
class QuickRepliesStore : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screens that show the saved replies")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // What went wrong with the store, in the operator's words; empty when nothing did.
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, TextRole };
    Q_ENUM(Role)

    // Asks the store for the saved replies.
    explicit QuickRepliesStore(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_replies.size()); }
    bool loading() const { return m_loading; }
    QString problem() const { return m_problem; }
    // A reply's id is 0 until the store has made its row.
    const QList<QuickReply> &replies() const { return m_replies; }
    Q_INVOKABLE QString textAt(int row) const;

    // The text is trimmed; an empty one (or a row that is not there) is refused with false.
    Q_INVOKABLE bool add(const QString &text);
    Q_INVOKABLE bool edit(int row, const QString &text);
    Q_INVOKABLE bool remove(int row);

signals:
    void countChanged();
    void loadingChanged();
    void problemChanged();

private:
    void setProblem(const QString &problem);
    void saveRow(int row);
    void tellWriteFailed();

    QList<QuickReply> m_replies;
    // Beside each reply: its key in the store.
    QList<DBManager::QuickReplyKey> m_keys;
    bool m_loading = true;
    QString m_problem;
};
