#include "FirstFrame.h"

FirstFrame::FirstFrame(QObject *parent)
    : QObject(parent) {}

void FirstFrame::setWindow(QObject *object) {
    auto *window = qobject_cast<QQuickWindow *>(object);
    if (window == m_window)
        return;
    disconnect(m_swapped);
    m_window = window;
    // The frame is swapped on the render thread; the notice is handled here, after it.
    if (m_window && !m_shown)
        m_swapped = connect(m_window, &QQuickWindow::frameSwapped, this, &FirstFrame::frameShown,
                            Qt::QueuedConnection);
    emit windowChanged();
}

void FirstFrame::frameShown() {
    disconnect(m_swapped);
    if (m_shown)
        return;
    m_shown = true;
    emit shownChanged();
}
