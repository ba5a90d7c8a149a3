#pragma once

#include <QString>

// Helpers shared by the tests.
namespace TestEnv {
// Drops every singleton (application object, session context, store, timer owners), so the
// next use builds them anew. Call between cases that need a fresh run.
void resetSingletons();
} // namespace TestEnv
