#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

// Tells when a window has shown its first frame. What that frame does not need is made once it
// is up (until then the splash covers the window anyway). Give it the window before the window
// shows.
class FirstFrame : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The window to watch (a QQuickWindow; typed loosely, as KeyboardActivation's).
    Q_PROPERTY(QObject *window READ window WRITE setWindow NOTIFY windowChanged)
    // Whether the window has shown a frame; stays true from then on.
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    explicit FirstFrame(QObject *parent = nullptr);

    QObject *window() const { return m_window; }
    void setWindow(QObject *window);
    bool shown() const { return m_shown; }

signals:
    void windowChanged();
    void shownChanged();

private:
    void frameShown();

    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_swapped;
    bool m_shown = false;
};
