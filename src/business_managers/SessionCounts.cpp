/*
 * Keeps a snapshot of the three session lists' sizes, the number of flagged chats, the operator's
 * status text and the window title built from them. Changes in the lists, the status icon, the
 * language or the operator id all end in refresh(), which recomputes the snapshot and signals only
 * what differs. Until watchSession() is called the operator counts as signed out, whatever the
 * lists hold.
 */
#include "SessionCounts.h"

#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "ResourceManager.h"
#include "SessionsViewEntry.h"
#include "XMLList.h"

#include "XmlEntry.h"

namespace {
int flaggedEntries(const XMLList *list) {
    return int(SessionEntry::flagsOf(list).count(true));
}
} // namespace

SessionCounts::SessionCounts(ConvoloMobile *app)
    : QObject(app)
    , m_app(app) {
    // Only the chats in progress carry flags: another list's change leaves their count be, and
    // a users reply does not walk the chats once per list.
    for (XMLList *list : {app->waitingVisitorsXMLList(), app->transferredVisitorsXMLList()})
        connect(list, &XMLList::listChanged, this, [this] { refresh(false); });
    connect(app->onlineVisitorsXMLList(), &XMLList::listChanged, this, &SessionCounts::update);
    connect(app, &ConvoloMobile::agentStatusABIconChanged, this, &SessionCounts::update);
    connect(app->resManager(), &ResourceManager::localeChanged, this, &SessionCounts::update);
    // m_sessionWatched is still false here, so this first pass yields the offline text and a title
    // without status or count.
    update();
}

void SessionCounts::watchSession() {
    m_sessionWatched = true;
    // The flag is set first because update() reads it through signedIn(). The unique connection
    // keeps a repeated call from running update() twice per change.
    connect(ConvoloManager::getInstance(), &ConvoloManager::operatorIdChanged, this,
            &SessionCounts::update, Qt::UniqueConnection);
    update();
}

bool SessionCounts::signedIn() const {
    // Before start-up the session context does not exist yet, and nobody is signed in.
    return m_sessionWatched && ConvoloManager::getInstance()->isSignedIn();
}

QString SessionCounts::currentStatusText() const {
    //% "Offline"
    const QString offline = qtTrId("STATUS_OFFLINE");
    if (!signedIn())
        return offline;
    // The status is told from the icon's URL, which may be any of three resolutions. An icon that
    // matches none of the sets below reads as online.
    const QUrl icon = m_app->agentStatusABIcon();
    const auto is = [&](const QUrl &low, const QUrl &medium, const QUrl &high) {
        return icon == low || icon == medium || icon == high;
    };
    const ConvoloMobile *a = m_app;
    if (is(a->awayAgentABLowResIcon, a->awayAgentABMedResIcon, a->awayAgentABHighResIcon))
        //% "Away"
        return qtTrId("STATUS_AWAY");
    if (is(a->brbAgentABLowResIcon, a->brbAgentABMedResIcon, a->brbAgentABHighResIcon))
        //% "Come back soon"
        return qtTrId("STATUS_BRB");
    if (is(a->invisibleAgentABLowResIcon, a->invisibleAgentABMedResIcon,
           a->invisibleAgentABHighResIcon))
        //% "Invisible"
        return qtTrId("STATUS_INVISIBLE");
    if (is(a->offlineAgentABLowResIcon, a->offlineAgentABMedResIcon, a->offlineAgentABHighResIcon))
        return offline;
    //% "Online"
    return qtTrId("STATUS_ONLINE");
}

void SessionCounts::update() {
    refresh(true);
}

void SessionCounts::refresh(bool recountUnseen) {
    const int waiting = m_app->waitingVisitorsXMLList()->count();
    const int transferred = m_app->transferredVisitorsXMLList()->count();
    const int online = m_app->onlineVisitorsXMLList()->count();
    const int unseen = recountUnseen ? flaggedEntries(m_app->onlineVisitorsXMLList()) : m_unseen;
    const bool countsDiffer = waiting != m_waiting || transferred != m_transferred ||
                              online != m_online || unseen != m_unseen;
    // The members are stored before the title is built, since attentionCount() adds them up; it
    // would otherwise show the previous numbers.
    m_waiting = waiting;
    m_transferred = transferred;
    m_online = online;
    m_unseen = unseen;

    const QString status = currentStatusText();
    //% "Convolo Mobile"
    const QString appTitle = qtTrId("APP_TITLE");
    QString title = appTitle;
    // With 2 waiting, 1 transferred and 3 unseen while online, the English title is "(6) Online –
    // Convolo Mobile".
    if (signedIn()) {
        title = status + QStringLiteral(" – ") + appTitle;
        // The lists are the server's picture of this operator only while signed in.
        if (attentionCount() > 0)
            title = QStringLiteral("(%1) %2").arg(attentionCount()).arg(title);
    }
    // The status is compared as well because a signed-out title leaves it out, and statusText
    // shares this signal.
    const bool titleDiffers = title != m_windowTitle || status != m_statusText;
    m_statusText = status;
    m_windowTitle = title;
    if (countsDiffer)
        emit countsChanged();
    if (titleDiffers)
        emit windowTitleChanged();
}
