#include "LocalStore.h"

namespace LocalStore {
std::unique_ptr<QSettings> open() {
    // Named outright: the application has no organisation name, and a default store without
    // one lands in an "Unknown Organization" folder and reports an access error.
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("convolo-mobile"),
                                       QStringLiteral("convolo-mobile"));
}
} // namespace LocalStore
