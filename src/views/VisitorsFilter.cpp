/*
 * Narrows the visitors list as a proxy over it: setText stores the trimmed text and has the rows
 * judged again, and listRow leads a shown row back to its source row.
 */
#include "VisitorsFilter.h"

#include "VisitorsEntry.h"
#include "XMLList.h"

VisitorsFilter::VisitorsFilter(XMLList *list, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_list(list) {
    setSourceModel(list);
    // These are the proxy's own signals, so the count told is that of the rows shown.
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(this, signal, this, &VisitorsFilter::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &VisitorsFilter::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &VisitorsFilter::countChanged);
}

void VisitorsFilter::setText(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed == m_text)
        return;
    m_text = trimmed;
    invalidateFilter();
    emit countChanged();
}

// If only source rows 1 and 3 are accepted, shown row 1 gives 3 and shown row 2 gives -1.
int VisitorsFilter::listRow(int shownRow) const {
    const QModelIndex shown = index(shownRow, 0);
    return shown.isValid() ? mapToSource(shown).row() : -1;
}

bool VisitorsFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    if (m_text.isEmpty())
        return true;
    if (sourceRow < 0 || sourceRow >= m_list->count())
        return false;
    const XmlEntry entry = m_list->at(sourceRow);
    return entry.attribute(QStringLiteral("ID")).contains(m_text, Qt::CaseInsensitive) ||
           VisitorsEntry::childText(entry, QStringLiteral("CurrentPageTitle"))
               .contains(m_text, Qt::CaseInsensitive);
}
