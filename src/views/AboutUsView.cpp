/*
 * Gives the About screen its page, sign-in picture and version text. viewCreated() sets the title
 * once and then has retitle() run on each locale change, so the title follows the language.
 */
#include "AboutUsView.h"

#include "ConvoloMobile.h"
#include "ResourceManager.h"
#include "ScreenStack.h"
#include "Utility.h"

AboutUsView::AboutUsView(QObject *parent)
    : View(parent) {}

QUrl AboutUsView::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/views/AboutUsViewPage.qml"));
}

QUrl AboutUsView::signInPicture() const {
    const QString variant = Utility::densityVariant(ConvoloMobile::instance()->densityClass());
    return variant.isEmpty() ? QUrl() : Utility::imageUrl(variant, QStringLiteral("sign_in"));
}

QString AboutUsView::version() const {
    return QStringLiteral(CONVOLO_VERSION);
}

void AboutUsView::backBtnClickHandler() {
    // Popping only while on top keeps a repeated click from removing another screen.
    if (stack() && stack()->activeView() == this)
        stack()->pop();
}

void AboutUsView::viewCreated() {
    retitle();
    connect(ConvoloMobile::instance()->resManager(), &ResourceManager::localeChanged, this,
            &AboutUsView::retitle);
}

void AboutUsView::retitle() {
    //% "About"
    setTitle(qtTrId("ABOUT_TITLE"));
}
