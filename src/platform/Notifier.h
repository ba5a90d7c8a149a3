#pragma once

#include <QObject>
#include <QString>

// Notices outside the window (a desktop's notification bubbles, a phone's notification shade).
// Each notice has a key of the caller's choosing; activating it reports that key.
class Notifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Shows a notice, or updates the one already shown under `key`.
    virtual void show(const QString &key, const QString &title, const QString &body) = 0;
    // Takes the notice of `key` away, if one is shown.
    virtual void withdraw(const QString &key) = 0;

signals:
    // The operator opened the notice.
    void activated(const QString &key);
};
