#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class CustomCallout;

// The open panel hosts, for the window's popups: a panel that opens or closes is one row in or
// out, so the popups of the others stay as they are (focus, caret, what was typed).
class OpenCalloutsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by the application object")

public:
    enum Role { HostRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void add(CustomCallout *host);
    void remove(CustomCallout *host);

private:
    QList<QPointer<CustomCallout>> m_hosts;
};
