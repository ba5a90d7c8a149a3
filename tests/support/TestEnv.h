#pragma once

#include <QString>

#include <memory>

class CredentialStore;
class DBManager;

// Helpers shared by the tests.
namespace TestEnv {
// Drops every singleton (application object, session context, store, timer owners), so the
// next use builds them anew. Call between cases that need a fresh run.
void resetSingletons();
// A new run's local store in `directory`, with `credentials` instead of the device's keyring
// when given.
DBManager *freshStore(const QString &directory,
                      std::shared_ptr<CredentialStore> credentials = nullptr);
} // namespace TestEnv
