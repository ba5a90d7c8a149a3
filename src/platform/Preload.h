#pragma once

#include <thread>

// Libraries the start loads in any case, loaded ahead on a thread of their own while the event
// thread sets up the session: the store's database driver and the keyring's platform library
// (the settings and the saved password are read before the sign-in screen shows), and Qt's image
// format plugins (Qt Quick asks every one of them what it reads at the first picture it shows).
// Loading them maps and relocates dozens of shared objects; done here, the event thread finds
// them in place.
class Preload {
public:
    // Starts loading; returns at once. Construct once the application object exists.
    Preload();
    // Waits until the loading is done.
    ~Preload();

    Preload(const Preload &) = delete;
    Preload &operator=(const Preload &) = delete;

private:
    std::thread m_thread;
};
