/*
 * Remembers the selected session as an entry and derives its row from the list on demand, since a
 * poll may replace or reorder the rows. The row last announced is kept as well, so that a list
 * change signals only a real move. The three screens add their own list and page to this; the
 * Online one can also ask for the users at once.
 */
#include "SessionsViewLists.h"

#include "ConvoloMobile.h"
#include "SessionsViewEntry.h"
#include "UsersManager.h"
#include "Utility.h"
#include "XMLList.h"

SessionsListView::SessionsListView(XMLList *list, QObject *parent)
    : View(parent)
    , m_list(list) {
    // The selection survives list replacements; only its row may move.
    connect(m_list, &XMLList::listChanged, this, &SessionsListView::followSelectedRow);
}

void SessionsListView::setSelectedUserNode(const XmlEntry &entry) {
    if (entry == m_selectedUserNode)
        return;
    m_selectedUserNode = entry;
    emit selectedUserNodeChanged();
    // Noted before the signal, so the next list change is compared with the row announced here. A
    // new entry is announced even when its row number is the same.
    m_shownRow = selectedRow();
    emit selectedRowChanged();
}

void SessionsListView::followSelectedRow() {
    // Told only when the row moved: a list view given its current index again lays itself out
    // at once, at every poll.
    const int row = selectedRow();
    if (row == m_shownRow)
        return;
    m_shownRow = row;
    emit selectedRowChanged();
}

int SessionsListView::selectedRow() const {
    if (m_selectedUserNode.isNull())
        return -1;
    // The entry itself is looked up first, then its ID, which still finds the session when the
    // list holds a new entry for it.
    const int row = m_list->indexOf(m_selectedUserNode);
    return row >= 0 ? row : m_list->indexOfId(SessionEntry::idText(m_selectedUserNode));
}

void SessionsListView::selectRow(int row) {
    if (row < 0 || row >= m_list->count())
        return;
    setSelectedUserNode(m_list->at(row));
}

QString SessionsListView::labelFunction(int row) const {
    return m_list->at(row).text();
}

OnlineVisitorsView::OnlineVisitorsView(QObject *parent)
    : SessionsListView(ConvoloMobile::instance()->onlineVisitorsXMLList(), parent) {}

QUrl OnlineVisitorsView::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/views/OnlineVisitorsViewPage.qml"));
}

void OnlineVisitorsView::refresh() {
    // The timer is stopped and the flag set first, so both are in place when the request goes out.
    UsersManager::getInstance()->stopUserTimer();
    ConvoloMobile::instance()->setIsUsersAPICalledExplicitly(true);
    Utility::sendUsersRequest(QString());
}

WaitingVisitorsView::WaitingVisitorsView(QObject *parent)
    : SessionsListView(ConvoloMobile::instance()->waitingVisitorsXMLList(), parent) {}

QUrl WaitingVisitorsView::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/views/WaitingVisitorsViewPage.qml"));
}

TransferredVisitorsView::TransferredVisitorsView(QObject *parent)
    : SessionsListView(ConvoloMobile::instance()->transferredVisitorsXMLList(), parent) {}

QUrl TransferredVisitorsView::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/views/TransferredVisitorsViewPage.qml"));
}
