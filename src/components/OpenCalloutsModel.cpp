#include "OpenCalloutsModel.h"

#include "CustomCallout.h"

int OpenCalloutsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_hosts.size());
}

QVariant OpenCalloutsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_hosts.size() || role != HostRole)
        return {};
    return QVariant::fromValue(m_hosts.at(index.row()).data());
}

QHash<int, QByteArray> OpenCalloutsModel::roleNames() const {
    return {{HostRole, "host"}};
}

void OpenCalloutsModel::add(CustomCallout *host) {
    if (!host || m_hosts.contains(host))
        return;
    const int row = int(m_hosts.size());
    beginInsertRows({}, row, row);
    m_hosts.append(host);
    endInsertRows();
    // A host dropped without closing leaves no popup behind.
    connect(host, &QObject::destroyed, this, [this] { remove(nullptr); });
}

void OpenCalloutsModel::remove(CustomCallout *host) {
    for (int row = int(m_hosts.size()) - 1; row >= 0; --row) {
        if (m_hosts.at(row) == host) {
            beginRemoveRows({}, row, row);
            m_hosts.removeAt(row);
            endRemoveRows();
        }
    }
}
