#include "SessionsListItemRenderers.h"

#include "ActionFaults.h"
#include "ChatView.h"
#include "ConvoloMobile.h"
#include "CustomCallout.h"
#include "ResourceManager.h"
#include "ScreenStack.h"
#include "SessionsView.h"
#include "SessionsViewEntry.h"
#include "SessionsViewLists.h"
#include "TransferView.h"
#include "Utility.h"
#include "XMLList.h"

#include "XmlEntry.h"
#include <QPointer>
#include <QVariant>

namespace {
// Looks the key up at the moment of the call. The constructors below call it once per row, so a
// row keeps the button texts of the language in force when it was made.
QString text(const char *key) {
    return ConvoloMobile::instance()->resManager()->getString(QStringLiteral("resources"),
                                                              QString::fromLatin1(key));
}
} // namespace

void SessionsListItemRenderer::setListView(SessionsListView *view) {
    if (view == m_listView)
        return;
    m_listView = view;
    emit listViewChanged();
    refill();
}

void SessionsListItemRenderer::setRow(int row) {
    if (row == m_row)
        return;
    m_row = row;
    emit rowChanged();
    // Rows removed or added above move every row below: the entry shown is still the one read.
    const XMLList *list = m_listView ? m_listView->list() : nullptr;
    // Example: the entry at row 5 was read with revision 12, and a row above it is removed. This
    // row becomes 4, revisionAt(4) is still 12, and nothing needs reading. A stale row may not
    // take this way out, since its pending read would be lost; revision 0 counts as nothing read
    // yet.
    if (m_shown && !m_stale && list && list == m_readList && m_readRevision != 0 &&
        list->revisionAt(row) == m_readRevision)
        return;
    refill();
}

void SessionsListItemRenderer::setRevision(int revision) {
    if (revision == m_revision)
        return;
    m_revision = revision;
    emit revisionChanged();
    refill();
}

void SessionsListItemRenderer::setShown(bool shown) {
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit shownChanged();
    // A row that was hidden and shown again without a change in between has nothing pending and
    // keeps its labels without touching the list.
    if (m_shown && m_stale)
        readEntry();
}

void SessionsListItemRenderer::refill() {
    if (m_shown)
        readEntry();
    else
        m_stale = true;
}

void SessionsListItemRenderer::readEntry() {
    m_stale = false;
    const XMLList *list = m_listView ? m_listView->list() : nullptr;
    if (!list || m_row < 0 || m_row >= list->count())
        return;
    m_readList = list;
    m_readRevision = list->revisionAt(m_row);
    const XmlEntry entry = list->at(m_row);
    entryRead(SessionEntry::idText(entry));
    const QString text = entry.text();
    if (text != m_label) {
        m_label = text;
        emit labelChanged();
    }
    // The console's own child, as the new-message icon reads it: an attribute of that name from
    // the reply, which the console never clears, would keep the marker up after the chat is read.
    const bool arrived = SessionEntry::newMsgArrived(entry);
    if (arrived != m_newMsgArrived) {
        m_newMsgArrived = arrived;
        emit newMsgArrivedChanged();
    }
}

void SessionsListItemRenderer::select() {
    // On a wide window the list stays in sight beside the chat opened from it; touching the
    // list goes back to it first (the chat hands its timer back), so the list acts as the
    // active screen, as it always does.
    if (ConvoloMobile::instance()->chatBesideSessions())
        ConvoloMobile::instance()->screenStack()->pop();
    if (m_listView)
        m_listView->selectRow(m_row);
}

OnlineVisitorsListItemRenderer::OnlineVisitorsListItemRenderer(QObject *parent)
    : SessionsListItemRenderer(parent)
    , m_chatBtnLabel(text("BTN_TITLE_CHAT"))
    , m_transferVisitorBtnLabel(text("BTN_TITLE_TRANSFER")) {}

QUrl OnlineVisitorsListItemRenderer::newMsgArrivedMsgImgSource() const {
    const QString name = QStringLiteral("new_msg_arrived");
    return Utility::getNewMsgArrivedImageAsPerDensity(
        Utility::imageUrl(QStringLiteral("low_resolution"), name),
        Utility::imageUrl(QStringLiteral("medium_resolution"), name),
        Utility::imageUrl(QStringLiteral("high_resolution"), name));
}

void OnlineVisitorsListItemRenderer::entryRead(const QString &id) {
    const int lines = ConvoloMobile::instance()->unseenChatLines().value(
        SessionEntry::keyOf(SessionEntry::number(id)));
    if (lines == m_unseenLines)
        return;
    m_unseenLines = lines;
    emit unseenLinesChanged();
}

void OnlineVisitorsListItemRenderer::chatBtnClickHandler() {
    // The selection has to move first, because the node handed to the chat screen is the list's
    // selected one. Without this call the chat would open for whichever row was selected before.
    select();
    if (!listView() || listView()->selectedUserNode().isNull())
        return;
    QVariantMap data;
    data.insert(QStringLiteral("selectedUser"),
                QVariant::fromValue(listView()->selectedUserNode()));
    ConvoloMobile::instance()->screenStack()->push(new ChatView, data);
}

void OnlineVisitorsListItemRenderer::transferVisitorBtnClickHandler() {
    select();
    auto *host = new CustomCallout;
    host->setFirstViewClass<TransferView>();
    ConvoloMobile::instance()->setCustomCallOut(host);
    host->openOverActiveScreen(true);
}

WaitingVisitorsListItemRenderer::WaitingVisitorsListItemRenderer(QObject *parent)
    : SessionsListItemRenderer(parent)
    , m_acceptBtnLabel(text("BTN_TITLE_ACCEPT_CHAT")) {}

void WaitingVisitorsListItemRenderer::acceptBtnClickHandler() {
    select();
    auto *sessions = qobject_cast<SessionsView *>(ConvoloMobile::instance()->activeView());
    if (!sessions)
        return;
    View *shown = sessions->selectedTabActiveView();
    auto *list = qobject_cast<SessionsListView *>(shown);
    if (!qobject_cast<WaitingVisitorsView *>(shown) &&
        !qobject_cast<TransferredVisitorsView *>(shown))
        return;
    if (!list || list->selectedUserNode().isNull())
        return;
    const XmlEntry entry = list->selectedUserNode();
    // The row is busy until the request ends, either way: an accept the server did not take
    // leaves the request waiting, Accept back and the operator told.
    const QPointer<WaitingVisitorsListItemRenderer> self(this);
    const QString id = SessionEntry::idText(entry);
    const auto ended = [self, id] {
        if (self && self->m_busy && self->m_busyId == id)
            self->setBusy(false);
    };
    const QString name = entry.text();
    Utility::sendUserAcceptRequest(entry, {ended, [ended, name](const QString &) {
                                               ended();
                                               ActionFaults::tell(ActionFaults::acceptFailed(name));
                                           }});
    setBusy(true, id);
}

void WaitingVisitorsListItemRenderer::setBusy(bool busy, const QString &id) {
    m_busyId = id;
    if (busy != m_busy) {
        m_busy = busy;
        emit busyChanged();
    }
}

void WaitingVisitorsListItemRenderer::entryRead(const QString &id) {
    // Given another entry, the row is not busy for it.
    if (m_busy && id != m_busyId)
        setBusy(false);
}

void WaitingVisitorsListItemRenderer::reset() {
    setBusy(false);
}
