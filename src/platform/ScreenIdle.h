#pragma once

#include <QObject>

// The device's screen-idle control: keep the device awake, or the normal idle mode.
class ScreenIdle : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void setKeepAwake(bool keepAwake) = 0;
    virtual bool keepAwake() const = 0;
};
