#pragma once

#include <thread>

// Libraries the start loads in any case, loaded ahead on a thread of their own while the event
// thread sets up the session: the store's database driver and the keyring's platform library
// (the settings and the saved password are read before the sign-in screen shows). Loading them
// maps and relocates shared objects; done here, the event thread finds them in place. The
// session bus is connected to on another thread meanwhile.
class Preload {
public:
    // Starts loading; returns at once. Construct once the application object exists.
    Preload();
    // Waits until the loading is done.
    ~Preload();

    Preload(const Preload &) = delete;
    Preload &operator=(const Preload &) = delete;

    // Qt's image-format plugins, loaded on a pooled thread; returns at once. Qt Quick asks every
    // one of them what it reads at the first resource picture it reads itself: a later screen
    // finds them loaded. The first screen's pictures need none of them (see PictureProvider),
    // so this waits until it is drawn.
    static void imageFormatsInBackground();

private:
    std::thread m_thread;
    std::thread m_bus;
};
