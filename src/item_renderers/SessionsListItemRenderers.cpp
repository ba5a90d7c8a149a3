#include "SessionsListItemRenderers.h"

#include "ChatView.h"
#include "ConvoloMobile.h"
#include "CustomCallout.h"
#include "ResourceManager.h"
#include "ScreenStack.h"
#include "SessionsView.h"
#include "SessionsViewLists.h"
#include "TransferView.h"
#include "Utility.h"
#include "XMLList.h"

#include <QVariant>

namespace {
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
}

void SessionsListItemRenderer::setRow(int row) {
    if (row == m_row)
        return;
    m_row = row;
    emit rowChanged();
}

void SessionsListItemRenderer::setEntry(const QVariantMap &entry) {
    if (entry == m_entry)
        return;
    m_entry = entry;
    emit entryChanged();
}

void SessionsListItemRenderer::select() {
    if (m_listView)
        m_listView->selectRow(m_row);
}

OnlineVisitorsListItemRenderer::OnlineVisitorsListItemRenderer(QObject *parent)
    : SessionsListItemRenderer(parent)
    , m_chatBtnLabel(text("BTN_TITLE_CHAT"))
    , m_transferVisitorBtnLabel(text("BTN_TITLE_TRANSFER")) {}

bool OnlineVisitorsListItemRenderer::newMsgArrivedMsgImgVisible() const {
    return entry().value(QStringLiteral("newMsgArrived")).toString() == QLatin1String("true");
}

QUrl OnlineVisitorsListItemRenderer::newMsgArrivedMsgImgSource() const {
    const QString name = QStringLiteral("new_msg_arrived");
    return Utility::getNewMsgArrivedImageAsPerDensity(
        Utility::imageUrl(QStringLiteral("low_resolution"), name),
        Utility::imageUrl(QStringLiteral("medium_resolution"), name),
        Utility::imageUrl(QStringLiteral("high_resolution"), name));
}

void OnlineVisitorsListItemRenderer::chatBtnClickHandler() {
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
    Utility::sendUserAcceptRequest(list->selectedUserNode());
    if (!m_busy) {
        m_busy = true;
        emit busyChanged();
    }
}
