/*
 * Keeps a screen's stack, data, title and active state, and reports a title or active state only
 * when it really changes.
 */
#include "View.h"

#include "CustomCallout.h"
#include "ScreenStack.h"

View::View(QObject *parent)
    : QObject(parent) {}

void View::setTitle(const QString &title) {
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged();
}

CustomCallout *View::callout() const {
    return m_stack ? qobject_cast<CustomCallout *>(m_stack->owner()) : nullptr;
}

void View::attach(ScreenStack *stack, const QVariant &data) {
    m_stack = stack;
    m_data = data;
    // A second attach() renews stack and data but does not run viewCreated() again.
    if (!m_created) {
        m_created = true;
        viewCreated();
    }
}

void View::setActive(bool active) {
    if (active == m_active)
        return;
    m_active = active;
    emit activeChanged();
    if (active)
        viewActivated();
    else
        viewDeactivated();
}
