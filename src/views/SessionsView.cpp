/*
 * Hosts three tabs, each with its own screen stack, and keeps the title in step with the selected
 * one. The stacks exist from construction, and their list screens are pushed when the view is
 * created. The lists are requested afresh when the Online tab is selected on the active screen, or
 * when the screen is activated with that tab selected.
 */
#include "SessionsView.h"

#include "ConvoloMobile.h"
#include "ResourceManager.h"
#include "ScreenStack.h"
#include "SessionsViewLists.h"

SessionsView::SessionsView(QObject *parent)
    : View(parent) {
    for (auto &tab : m_tabs)
        tab = new ScreenStack(this);
}

QUrl SessionsView::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/views/SessionsViewPage.qml"));
}

void SessionsView::viewCreated() {
    m_tabs[OnlineTab]->push(new OnlineVisitorsView);
    m_tabs[WaitingTab]->push(new WaitingVisitorsView);
    m_tabs[TransferredTab]->push(new TransferredVisitorsView);
    updateTitle();
}

void SessionsView::viewActivated() {
    // Opening the screen, or coming back to it, on the Online tab refreshes the lists.
    if (m_selectedIndex == OnlineTab) {
        // The cast gives null when another kind of view is on top of the tab's stack, and then
        // nothing is refreshed.
        if (auto *online = qobject_cast<OnlineVisitorsView *>(m_tabs[OnlineTab]->activeView()))
            online->refresh();
    }
}

ScreenStack *SessionsView::tabStack(int index) const {
    return index >= 0 && index < 3 ? m_tabs[index] : nullptr;
}

View *SessionsView::selectedTabActiveView() const {
    ScreenStack *stack = tabStack(m_selectedIndex);
    return stack ? stack->activeView() : nullptr;
}

void SessionsView::setSelectedIndex(int index) {
    if (index < OnlineTab || index > TransferredTab || index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    updateTitle();
    emit selectedIndexChanged();
    // A tab change while the screen is not active sends no request; viewActivated() makes up for
    // it later.
    if (index == OnlineTab && isActive()) {
        if (auto *online = qobject_cast<OnlineVisitorsView *>(m_tabs[OnlineTab]->activeView()))
            online->refresh();
    }
}

void SessionsView::updateTitle() {
    // In the order of Tab. setSelectedIndex() refuses other values, so the index stays within the
    // array.
    static const char *const keys[] = {"ACTION_BAR_TITLE_ONLINE", "ACTION_BAR_TITLE_WAITING",
                                       "ACTION_BAR_TITLE_TRANSFERRED"};
    setTitle(ConvoloMobile::instance()->resManager()->getString(
        QStringLiteral("resources"), QString::fromLatin1(keys[m_selectedIndex])));
}

void SessionsView::backBtnClickHandler() {
    // Pops only while this screen is on top, so a late click cannot remove another one.
    if (stack() && stack()->activeView() == this)
        stack()->pop();
}
