#pragma once

#include <QString>

// Fills the console's settings row of a fresh demo profile, so its sign-in screen opens with
// the demo service's address and account already entered.
namespace ProfileWriter {

struct Settings {
    QString serverUrl;
    QString serverPath;
    QString accountName;
    QString userName;
    // For unattended runs (bench/soak.sh): when set, the row also keeps this password in its old
    // column (the console reads it once and moves it at its first save) and signs in at start.
    QString password;
    // When above 0, the console polls visitors, chats and agents at this interval.
    int pollIntervalMs = 0;
};

// Writes the row only when the database holds none. When a row exists and its server address is
// still `previousServerUrl` (the demo service's address of an earlier run), only that address is
// brought up to date; anything else the operator changed stays as it is.
bool prefill(const QString &databaseFile, const Settings &settings,
             const QString &previousServerUrl, QString *report);

} // namespace ProfileWriter
