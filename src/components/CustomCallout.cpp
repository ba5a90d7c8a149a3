/*
 * Runs one panel from opening to deletion. open() builds the first screen with the stored factory,
 * pushes it on the host's own stack and registers the host with ConvoloMobile. close() reverses
 * that and ends by scheduling the host's deletion.
 */
#include "CustomCallout.h"

#include "ConvoloMobile.h"
#include "ScreenStack.h"
#include "View.h"

CustomCallout::CustomCallout(QObject *parent)
    : QObject(parent)
    , m_stack(new ScreenStack(this)) {
    connect(m_stack, &ScreenStack::activeViewChanged, this, &CustomCallout::contentViewChanged);
}

CustomCallout::~CustomCallout() = default;

void CustomCallout::setFirstViewFactory(const QString &className, std::function<View *()> factory) {
    m_factory = std::move(factory);
    if (className != m_firstViewClass) {
        m_firstViewClass = className;
        emit firstViewClassChanged();
    }
}

void CustomCallout::setErrorText(const QString &text) {
    if (text == m_errorText)
        return;
    m_errorText = text;
    emit errorTextChanged();
}

void CustomCallout::setChatView(View *view) {
    if (view == m_chatView)
        return;
    m_chatView = view;
    emit chatViewChanged();
}

View *CustomCallout::contentView() const {
    return m_stack->activeView();
}

void CustomCallout::open(View *anchor, bool modal) {
    // Without a factory this returns before m_used is set, so the host can still be opened later.
    // Once set, m_used stays set, even after close().
    if (m_used || !m_factory)
        return;
    m_used = true;
    m_anchor = anchor;
    m_modal = modal;
    m_open = true;
    m_stack->push(m_factory());
    ConvoloMobile::instance()->calloutOpened(this);
    emit openChanged();
}

void CustomCallout::openOverActiveScreen(bool modal) {
    open(ConvoloMobile::instance()->activeView(), modal);
}

void CustomCallout::close() {
    if (!m_open)
        return;
    // Cleared first, so a close() made from a handler of the signals below returns at the check
    // above.
    m_open = false;
    emit openChanged();
    ConvoloMobile::instance()->calloutClosed(this);
    m_stack->clear();
    emit closed();
    deleteLater();
}
