#pragma once

class QQmlApplicationEngine;

// Loads the console's window into an engine, as the executable does: the embedded fonts are
// registered, the engine's own network is refused, the application object starts (its first screen is built before the window, so its
// locale is in place), then the main window is loaded. False when the window did not load.
namespace ConsoleWindow {
bool load(QQmlApplicationEngine &engine);
}
