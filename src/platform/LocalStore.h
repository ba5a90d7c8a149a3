#pragma once

#include <QSettings>
#include <memory>

// The application's small named key/value store, kept between runs (on Linux
// $XDG_CONFIG_HOME/convolo-mobile/convolo-mobile.conf). Writers flush it with sync().
namespace LocalStore {
std::unique_ptr<QSettings> open();
} // namespace LocalStore
