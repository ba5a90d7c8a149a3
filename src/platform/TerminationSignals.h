#pragma once

#include <functional>

// SIGTERM and SIGINT, heard on the event thread: the console signs out before it ends, as it
// does when its window is closed. The handler runs once per signal received.
namespace TerminationSignals {
// False when the signals could not be taken over (they then end the process as before).
bool install(std::function<void()> handler);
} // namespace TerminationSignals
