/*
 * Turns key presses into the clicks a touch would give. An event filter on the watched window
 * handles Enter before the focused item sees it, while escapePressed() is called from outside and
 * acts on the last of ConvoloMobile's open panels or on the application. Panel handlers are found
 * by method name at run time, so a content screen needs no common base for them.
 */
#include "KeyboardActivation.h"

#include "ConvoloMobile.h"
#include "CustomCallout.h"
#include "View.h"

#include <QKeyEvent>
#include <QMetaMethod>
#include <QQuickItem>

namespace {
bool hasMethod(const QObject *object, const char *signature) {
    return object->metaObject()->indexOfMethod(signature) >= 0;
}

// A message panel without a Close button is closed by whoever opened it.
bool closable(const QObject *content) {
    const QVariant shown = content->property("hasCloseButton");
    // A content screen without the property counts as closable; only an explicit false blocks
    // Escape.
    return !shown.isValid() || shown.toBool();
}
} // namespace

KeyboardActivation::KeyboardActivation(QObject *parent)
    : QObject(parent) {}

void KeyboardActivation::setWindow(QObject *object) {
    auto *window = qobject_cast<QQuickWindow *>(object);
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
    emit windowChanged();
}

bool KeyboardActivation::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_window || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // The keypad's Enter carries KeypadModifier, so that one is masked out; with Shift, Ctrl or
    // Alt held the key passes on to the focused item.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        key->modifiers() & ~Qt::KeypadModifier)
        return false;
    QQuickItem *focus = m_window->activeFocusItem();
    // Buttons only: text inputs take Enter themselves, and a check box keeps Space.
    if (!focus || !focus->inherits("QQuickAbstractButton") || !focus->isEnabled() ||
        !focus->isVisible() || focus->property("checkable").toBool())
        return false;
    // Holding Enter clicks once: the repeats are still consumed below, but emit nothing.
    if (!key->isAutoRepeat())
        QMetaObject::invokeMethod(focus, "clicked");
    return true;
}

void KeyboardActivation::escapePressed() {
    ConvoloMobile *app = ConvoloMobile::instance();
    const QList<QObject *> panels = app->openCallouts();
    if (!panels.isEmpty()) {
        // A panel takes Escape as its own way out; one without (a please-wait) stays.
        auto *host = qobject_cast<CustomCallout *>(panels.constLast());
        View *content = host ? host->contentView() : nullptr;
        if (!content)
            return;
        if (hasMethod(content, "cancelBtnClickHandler()"))
            QMetaObject::invokeMethod(content, "cancelBtnClickHandler");
        else if (hasMethod(content, "closeBtnClickHandler()") && closable(content))
            QMetaObject::invokeMethod(content, "closeBtnClickHandler");
        // Returns even when neither handler was called, so Escape cannot go back on the screen
        // behind an open panel.
        return;
    }
    app->backBtnClickHandler();
}
