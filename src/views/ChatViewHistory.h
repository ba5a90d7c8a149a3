#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The chat history: lines only ever appended (or all cleared), so a long conversation costs a
// new row per line and never a new layout of the whole text.
class ChatViewHistory : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Belongs to the chat screen")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { LineRole = Qt::UserRole + 1 };

    explicit ChatViewHistory(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_lines.size()); }
    // Each line as appended, its line feed included.
    const QStringList &lines() const { return m_lines; }
    // The whole history as one plain text.
    QString text() const { return m_lines.join(QString()); }

    void append(const QStringList &lines);
    void clear();

signals:
    void countChanged();

private:
    QStringList m_lines;
};
