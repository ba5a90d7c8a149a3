/*
 * Looks up interface languages and picks pictures to suit the screen density. Both picture
 * choosers go through byDensity(), which asks the application for its density class and lets
 * densityVariant() name the variant.
 */
#include "Utility.h"

#include "ConvoloMobile.h"
#include "DeviceInfo.h"

std::optional<LanguageObj> Utility::getLanguageObjByLanguageCode(const QString &code) {
    // Trimming serves the blank check only; the comparison below uses the code as given, so "en "
    // finds nothing.
    if (code.trimmed().isEmpty())
        return std::nullopt;
    for (const LanguageObj &entry : Constants::MULTI_LANGUAGE_LIST) {
        if (entry.language_code == code)
            return entry;
    }
    return std::nullopt;
}

QString Utility::densityVariant(int densityClass) {
    if (densityClass <= 0)
        return {};
    if (densityClass < 200)
        return QStringLiteral("low_resolution");
    // Both limits belong to the middle class: 199 is low, 200 and 280 are medium, 281 is high.
    if (densityClass <= 280)
        return QStringLiteral("medium_resolution");
    return QStringLiteral("high_resolution");
}

namespace {
QUrl byDensity(const QUrl &low, const QUrl &medium, const QUrl &high) {
    const QString variant = Utility::densityVariant(ConvoloMobile::instance()->densityClass());
    if (variant == QLatin1String("low_resolution"))
        return low;
    if (variant == QLatin1String("medium_resolution"))
        return medium;
    if (variant == QLatin1String("high_resolution"))
        return high;
    // Reached when the density class is zero or negative, as the variant is then empty; the caller
    // gets an empty URL.
    return {};
}
} // namespace

QUrl Utility::getAgentStatusImageAsPerDensity(const QUrl &low, const QUrl &medium,
                                              const QUrl &high) {
    return byDensity(low, medium, high);
}

QUrl Utility::getNewMsgArrivedImageAsPerDensity(const QUrl &low, const QUrl &medium,
                                                const QUrl &high) {
    return byDensity(low, medium, high);
}

QUrl Utility::imageUrl(const QString &variant, const QString &name) {
    // Both placeholders are filled in one pass, so a "%1" inside a name stays as it is.
    return QUrl(QStringLiteral("qrc:/images/%1/%2.png").arg(variant, name));
}
