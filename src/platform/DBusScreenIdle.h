#pragma once

#include "ScreenIdle.h"

#include <QString>
#include <optional>

// Keeps the desktop awake through the session's org.freedesktop.ScreenSaver service
// (Inhibit / UnInhibit). Without a session bus or without that service it does nothing.
class DBusScreenIdle : public ScreenIdle {
    Q_OBJECT
public:
    explicit DBusScreenIdle(QObject *parent = nullptr);
    // Lets the desktop idle again (also when the application quits).
    ~DBusScreenIdle() override;

    void setKeepAwake(bool keepAwake) override;
    bool keepAwake() const override { return m_keepAwake; }

    // Whether the service holds an inhibition of ours now.
    bool isInhibited() const { return m_cookie.has_value(); }

private:
    void inhibit();
    void release();

    bool m_keepAwake = false;
    std::optional<uint> m_cookie;
};
