#include "SettingsView.h"

#include "ConvoloMobile.h"
#include "ResourceManager.h"
#include "ScreenStack.h"
#include "SettingsCommonView.h"
#include "SettingsRefreshView.h"

SettingsView::SettingsView(QObject *parent)
    : View(parent)
    , m_refreshTab(new ScreenStack(this))
    , m_alertTab(new ScreenStack(this)) {
    // Both tab screens are made with the settings screen, each reading the record afresh.
    m_refreshTab->push(new SettingsRefreshView);
    m_alertTab->push(new SettingsCommonView);
}

QUrl SettingsView::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/views/SettingsViewPage.qml"));
}

SettingsRefreshView *SettingsView::refreshView() const {
    return qobject_cast<SettingsRefreshView *>(m_refreshTab->activeView());
}

SettingsCommonView *SettingsView::commonView() const {
    return qobject_cast<SettingsCommonView *>(m_alertTab->activeView());
}

void SettingsView::viewCreated() {
    // The first tab shows first; its title stands until a switch.
    setTitle(ConvoloMobile::instance()->resManager()->getString(
        QStringLiteral("resources"), QStringLiteral("TAB_TITLE_REFRESH")));
}

void SettingsView::tabChangeHandler(int index) {
    if (index != 0 && index != 1)
        return;
    if (index != m_selectedIndex) {
        m_selectedIndex = index;
        emit selectedIndexChanged();
    }
    // A copied text: it takes the language of the moment of the switch.
    setTitle(ConvoloMobile::instance()->resManager()->getString(
        QStringLiteral("resources"),
        index == 0 ? QStringLiteral("TAB_TITLE_REFRESH") : QStringLiteral("TAB_TITLE_ALERT")));
}

void SettingsView::backBtnClickHandler() {
    if (stack() && stack()->activeView() == this)
        stack()->pop();
}
