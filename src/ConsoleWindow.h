#pragma once

class QQmlApplicationEngine;

// The console's start, shared by the executable and the benchmarks.
namespace ConsoleWindow {
// Loads the console's window into an engine, as the executable does: the embedded fonts are
// registered (on a thread of their own, while the rest goes on), the engine's own network is
// refused, the application object starts (its first screen is built before the window, so its
// locale is in place), then the main window is loaded; the application's window icon is set
// once its first frame is up. False when the window did not load.
bool load(QQmlApplicationEngine &engine);
} // namespace ConsoleWindow
