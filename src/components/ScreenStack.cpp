/*
 * Changes the list of screens and tells the QML mirror about it by signals. A screen coming in is
 * attached with its data after it is listed, then announced, and activated last, once the old top
 * has been deactivated. Screens that leave are retired only after the signal for their removal, so
 * its direct handlers still get a live object.
 */
#include "ScreenStack.h"

#include "View.h"

#include <utility>

ScreenStack::ScreenStack(QObject *owner)
    : QObject(owner)
    , m_owner(owner) {}

void ScreenStack::push(View *view, const QVariant &data, Transition transition) {
    if (!view)
        return;
    if (View *top = activeView())
        top->setActive(false);
    view->setParent(this);
    m_views.append(view);
    // Attached once listed, so creation code that moves on finds this screen already in the stack.
    view->attach(this, data);
    emit pushed(view, transition);
    emit activeViewChanged();
    // The screen may have moved on while being created (a sign-in that completes at once).
    if (activeView() == view)
        view->setActive(true);
}

void ScreenStack::pop() {
    // The bottom screen can't be popped: at depth 1 this does nothing, and clear() is what empties
    // the stack.
    if (m_views.size() < 2)
        return;
    View *top = m_views.takeLast();
    top->setActive(false);
    emit popped(top);
    emit activeViewChanged();
    if (View *now = activeView())
        now->setActive(true);
    retire(top);
}

void ScreenStack::replace(View *view, const QVariant &data, Transition transition) {
    if (!view)
        return;
    View *old = m_views.isEmpty() ? nullptr : m_views.takeLast();
    if (old)
        old->setActive(false);
    view->setParent(this);
    m_views.append(view);
    view->attach(this, data);
    emit replaced(view, transition);
    emit activeViewChanged();
    if (activeView() == view)
        view->setActive(true);
    if (old)
        retire(old);
}

void ScreenStack::resetTo(View *view, const QVariant &data, Transition transition) {
    if (!view)
        return;
    // Set aside first, so depth is 1 when the signals go out.
    const QList<View *> old = std::exchange(m_views, {});
    if (!old.isEmpty())
        old.last()->setActive(false);
    view->setParent(this);
    m_views.append(view);
    view->attach(this, data);
    emit wasReset(view, transition);
    emit activeViewChanged();
    if (activeView() == view)
        view->setActive(true);
    for (View *gone : old)
        retire(gone);
}

void ScreenStack::clear() {
    while (!m_views.isEmpty()) {
        View *top = m_views.takeLast();
        top->setActive(false);
        emit popped(top);
        retire(top);
    }
    // Sent once for the whole run, even if the stack was already empty.
    emit activeViewChanged();
}

void ScreenStack::retire(View *view) {
    // Later, so that a handler of the retired screen may still finish its own call.
    view->deleteLater();
}
