#pragma once

#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

class XMLList;

// The visitors list narrowed to the visitors whose page title or id holds the operator's text,
// in the list's order. It only reads the list: narrowing sends nothing.
class VisitorsFilter : public QSortFilterProxyModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Belongs to the visitors screen")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit VisitorsFilter(XMLList *list, QObject *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    int count() const { return rowCount(); }
    // The list's row for a shown row (-1 when there is none).
    int listRow(int shownRow) const;

signals:
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    XMLList *m_list;
    QString m_text;
};
