#include "QuickRepliesStore.h"

QuickRepliesStore::QuickRepliesStore(QObject *parent)
    : QAbstractListModel(parent) {
    DBManager::getInstance()->readQuickRepliesQueued(
        this, [this](const std::optional<QList<QuickReply>> &read) {
            if (read && !read->isEmpty()) {
                // Replies added meanwhile were queued after the read: they follow the stored ones.
                beginInsertRows({}, 0, int(read->size()) - 1);
                QList<DBManager::QuickReplyKey> keys;
                for (const QuickReply &reply : *read)
                    keys.append(std::make_shared<qint64>(reply.id));
                m_replies = *read + m_replies;
                m_keys = keys + m_keys;
                endInsertRows();
                emit countChanged();
            } else if (!read) {
                //% "Your saved replies could not be read from this device. Replies you add "
                //% "now are kept until the console closes; please try again later."
                setProblem(qtTrId("QUICK_REPLIES_READ_FAILED"));
            }
            m_loading = false;
            emit loadingChanged();
        });
}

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
    beginInsertRows({}, count(), count());
    m_replies.append({0, trimmed});
    m_keys.append(std::make_shared<qint64>(0));
    endInsertRows();
    emit countChanged();
    saveRow(count() - 1);
    return true;
}

bool QuickRepliesStore::edit(int row, const QString &text) {
    const QString trimmed = text.trimmed();
    if (row < 0 || row >= count() || trimmed.isEmpty())
        return false;
    m_replies[row].text = trimmed;
    emit dataChanged(index(row), index(row));
    // A reply the file did not take yet gets its row now.
    saveRow(row);
    return true;
}

bool QuickRepliesStore::remove(int row) {
    if (row < 0 || row >= count())
        return false;
    const DBManager::QuickReplyKey key = m_keys.at(row);
    beginRemoveRows({}, row, row);
    m_replies.removeAt(row);
    m_keys.removeAt(row);
    endRemoveRows();
    emit countChanged();
    DBManager::getInstance()->deleteQuickReplyQueued(key, this, [this](bool ok) {
        if (!ok)
            tellWriteFailed();
    });
    return true;
}

void QuickRepliesStore::saveRow(int row) {
    const DBManager::QuickReplyKey key = m_keys.at(row);
    DBManager::getInstance()->saveQuickReplyQueued(
        key, m_replies.at(row).text, this, [this, key](qint64 id) {
            if (id <= 0) {
                tellWriteFailed();
                return;
            }
            const int at = int(m_keys.indexOf(key));
            if (at >= 0 && m_replies.at(at).id != id) {
                m_replies[at].id = id;
                emit dataChanged(index(at), index(at), {IdRole});
            }
        });
}

void QuickRepliesStore::tellWriteFailed() {
    //% "Your quick replies could not be saved on this device. They stay in the list "
    //% "until the console closes; please try again later."
    setProblem(qtTrId("QUICK_REPLIES_SAVE_FAILED"));
}

void QuickRepliesStore::setProblem(const QString &problem) {
    if (problem == m_problem)
        return;
    m_problem = problem;
    emit problemChanged();
}
