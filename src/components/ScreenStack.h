#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class View;
Q_MOC_INCLUDE("View.h")

// The truth of a stack of screens; the QML StackView only mirrors it. The stack owns its screens
// and deletes a screen once it has left the stack.
class ScreenStack : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screen stacks belong to their owners")
    Q_PROPERTY(View *activeView READ activeView NOTIFY activeViewChanged)
    Q_PROPERTY(int depth READ depth NOTIFY activeViewChanged)

public:
    enum Transition { NoTransition, CrossFade };
    Q_ENUM(Transition)

    // `owner` is what holds the stack: the application object, a tab, or a panel host.
    explicit ScreenStack(QObject *owner);

    QObject *owner() const { return m_owner; }
    View *activeView() const { return m_views.isEmpty() ? nullptr : m_views.last(); }
    int depth() const { return int(m_views.size()); }
    QList<View *> views() const { return m_views; }

    void push(View *view, const QVariant &data = {}, Transition transition = NoTransition);
    void pop();
    // Exchanges the top screen only; screens beneath stay.
    void replace(View *view, const QVariant &data = {}, Transition transition = NoTransition);
    // Removes every screen (used when a panel closes).
    void clear();
    // Makes `view` the only screen: nothing is left beneath it to go back to.
    void resetTo(View *view, const QVariant &data = {}, Transition transition = NoTransition);

signals:
    // For the QML mirror.
    void pushed(View *view, ScreenStack::Transition transition);
    void popped(View *view);
    void replaced(View *view, ScreenStack::Transition transition);
    void wasReset(View *view, ScreenStack::Transition transition);
    void activeViewChanged();

private:
    void retire(View *view);

    QObject *m_owner;
    QList<View *> m_views;
};
