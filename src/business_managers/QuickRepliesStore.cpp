/*
 * Keeps a copy of the stored quick replies in memory and serves it as a flat list model. A change
 * goes to DBManager first and reaches the copy only after that call succeeded, so the rows follow
 * the store without a full re-read. Callers speak in rows and the database in ids; edit() and
 * remove() translate through the id kept in the row.
 */
#include "QuickRepliesStore.h"

QuickRepliesStore::QuickRepliesStore(QObject *parent)
    : QAbstractListModel(parent)
    , m_replies(DBManager::getInstance()->getQuickReplies()) {}

int QuickRepliesStore::rowCount(const QModelIndex &parent) const {
    // A valid parent is itself a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : count();
}

QVariant QuickRepliesStore::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const QuickReply &reply = m_replies.at(index.row());
    switch (role) {
    case IdRole:
        return reply.id;
    case TextRole:
    case Qt::DisplayRole:
        return reply.text;
    default:
        return {};
    }
}

QHash<int, QByteArray> QuickRepliesStore::roleNames() const {
    return {{IdRole, "replyId"}, {TextRole, "replyText"}};
}

QString QuickRepliesStore::textAt(int row) const {
    return row >= 0 && row < count() ? m_replies.at(row).text : QString();
}

bool QuickRepliesStore::add(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    const qint64 id = DBManager::getInstance()->insertQuickReply(trimmed);
    // An id of zero or below counts as a failed insert, and the list stays as it was.
    if (id <= 0)
        return false;
    // The new row's index is the old count: with 3 replies it becomes row 3. Views must hear of it
    // before the append.
    beginInsertRows({}, count(), count());
    m_replies.append({id, trimmed});
    endInsertRows();
    emit countChanged();
    return true;
}

bool QuickRepliesStore::edit(int row, const QString &text) {
    const QString trimmed = text.trimmed();
    if (row < 0 || row >= count() || trimmed.isEmpty())
        return false;
    if (!DBManager::getInstance()->updateQuickReply(m_replies.at(row).id, trimmed))
        return false;
    m_replies[row].text = trimmed;
    // No roles are named, which tells views to read every role of the row again.
    emit dataChanged(index(row), index(row));
    return true;
}

bool QuickRepliesStore::remove(int row) {
    if (row < 0 || row >= count())
        return false;
    if (!DBManager::getInstance()->deleteQuickReply(m_replies.at(row).id))
        return false;
    beginRemoveRows({}, row, row);
    m_replies.removeAt(row);
    endRemoveRows();
    emit countChanged();
    return true;
}

void QuickRepliesStore::reload() {
    // A reset makes views drop their selection and persistent indexes, since the new rows need not
    // match the old ones.
    beginResetModel();
    m_replies = DBManager::getInstance()->getQuickReplies();
    endResetModel();
    emit countChanged();
}
