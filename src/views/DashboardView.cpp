/*
 * Drives the home screen. Five of its buttons each push a freshly made screen on the application's
 * screen stack, and the sixth begins signing off. The title is a translated copy, so it is set
 * when the view is created and again at each locale change.
 */
#include "DashboardView.h"

#include "AboutUsView.h"
#include "AgentsView.h"
#include "ConvoloMobile.h"
#include "ResourceManager.h"
#include "ScreenStack.h"
#include "SessionsView.h"
#include "SettingsView.h"
#include "Utility.h"
#include "VisitorsView.h"

DashboardView::DashboardView(QObject *parent)
    : View(parent) {}

QUrl DashboardView::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/views/DashboardViewPage.qml"));
}

QUrl DashboardView::picture(const QString &name) const {
    const QString variant = Utility::densityVariant(ConvoloMobile::instance()->densityClass());
    // With no density variant the page gets an empty URL and imageUrl() is not asked.
    return variant.isEmpty() ? QUrl() : Utility::imageUrl(variant, name);
}

void DashboardView::visitorsBtnClickHandler() {
    ConvoloMobile::instance()->screenStack()->push(new VisitorsView);
}

void DashboardView::agentsBtnClickHandler() {
    ConvoloMobile::instance()->screenStack()->push(new AgentsView);
}

void DashboardView::sessionsBtnClickHandler() {
    ConvoloMobile::instance()->screenStack()->push(new SessionsView);
}

void DashboardView::settingsBtnClickHandler() {
    ConvoloMobile::instance()->screenStack()->push(new SettingsView);
}

void DashboardView::aboutUsBtnClickHandler() {
    ConvoloMobile::instance()->screenStack()->push(new AboutUsView);
}

void DashboardView::exitBtnClickHandler() {
    ConvoloMobile *app = ConvoloMobile::instance();
    // Set before the request goes out, so the flag already stands whenever the reply is handled.
    app->setIsClickedOnExitBtn(true);
    Utility::sendUsersRequest(Constants::SERVER_SERVICE_USERS_ACTION_OFFLINE);
    app->setAgentStatusABIcon(app->offlinePicture());
    app->setNewMsgArrivedIconVisibilityFlag(false);
}

void DashboardView::viewCreated() {
    retitle();
    // With this view as the context object, the connection ends when the view is destroyed.
    connect(ConvoloMobile::instance()->resManager(), &ResourceManager::localeChanged, this,
            &DashboardView::retitle);
}

void DashboardView::retitle() {
    //% "Home"
    setTitle(qtTrId("DASHBOARD_TITLE"));
}
