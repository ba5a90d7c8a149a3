#include "Constants.h"

// Utility::getLanguageObjByLanguageCode searches these entries in order; the last one forms the
// locale pt_BR.
const QVector<LanguageObj> Constants::MULTI_LANGUAGE_LIST = {
    {QStringLiteral("English"), QStringLiteral("en"), QStringLiteral("US")},
    {QStringLiteral("Spanish"), QStringLiteral("es"), QStringLiteral("ES")},
    {QStringLiteral("Portuguese"), QStringLiteral("pt"), QStringLiteral("BR")},
};
