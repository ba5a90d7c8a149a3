#pragma once

#include "Constants.h"

#include <QString>
#include <QUrl>
#include <optional>

// Static helpers: request builders, formatting, lookups.
class Utility {
public:
    // The entry of MULTI_LANGUAGE_LIST whose language_code is exactly `code`; none for an absent
    // or blank code or when nothing matches.
    static std::optional<LanguageObj> getLanguageObjByLanguageCode(const QString &code);

    // Picture variant folder for a density class: low_resolution up to 200 dpi,
    // medium_resolution up to 280, high_resolution above (today's phones are 480 and more).
    // Empty for a density that is not positive.
    static QString densityVariant(int densityClass);
    // One of three pictures by the device's density class (see densityVariant).
    static QUrl getAgentStatusImageAsPerDensity(const QUrl &low, const QUrl &medium,
                                                const QUrl &high);
    static QUrl getNewMsgArrivedImageAsPerDensity(const QUrl &low, const QUrl &medium,
                                                  const QUrl &high);
    // qrc address of a picture in one density variant.
    static QUrl imageUrl(const QString &variant, const QString &name);
};
