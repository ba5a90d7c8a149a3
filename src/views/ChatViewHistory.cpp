/*
 * Serves a chat's text lines to QML as a flat list, one row per line. Lines are added at the end
 * or cleared all at once, each time between the model's begin and end calls, so that attached
 * views stay in step.
 */
#include "ChatViewHistory.h"

ChatViewHistory::ChatViewHistory(QObject *parent)
    : QAbstractListModel(parent) {}

int ChatViewHistory::rowCount(const QModelIndex &parent) const {
    // A valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : count();
}

QVariant ChatViewHistory::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    if (role == LineRole || role == Qt::DisplayRole) {
        // Shown without the line feed that ends it; a row is a line already.
        QString line = m_lines.at(index.row());
        if (line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        return line;
    }
    return {};
}

QHash<int, QByteArray> ChatViewHistory::roleNames() const {
    return {{LineRole, "line"}};
}

void ChatViewHistory::append(const QStringList &lines) {
    if (lines.isEmpty())
        return;
    // The last index is inclusive: three lines added to five take rows 5 to 7. An empty batch
    // would put it before the first, hence the early return.
    beginInsertRows({}, count(), count() + int(lines.size()) - 1);
    m_lines.append(lines);
    endInsertRows();
    emit countChanged();
}

void ChatViewHistory::clear() {
    if (m_lines.isEmpty())
        return;
    beginResetModel();
    m_lines.clear();
    endResetModel();
    emit countChanged();
}
