#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

// The window by keyboard alone: Tab moves between controls (the controls' own focus), Enter
// presses the focused button, Escape closes the panel on top (as its Cancel or Close would) and
// otherwise goes back.
class KeyboardActivation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The window to serve (a QQuickWindow; typed loosely so the QML module needs no more types).
    Q_PROPERTY(QObject *window READ window WRITE setWindow NOTIFY windowChanged)

public:
    explicit KeyboardActivation(QObject *parent = nullptr);

    QObject *window() const { return m_window; }
    void setWindow(QObject *window);

    // Escape: the top panel's Cancel or Close, or back when no panel is open.
    Q_INVOKABLE void escapePressed();

signals:
    void windowChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QQuickWindow> m_window;
};
