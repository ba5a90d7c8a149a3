#pragma once

#include "View.h"

// The three plain message panels. Each reads its host's errorText once, when it is built.
class MessageViewBase : public View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Abstract")
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(bool hasCloseButton READ hasCloseButton CONSTANT)

public:
    using View::View;
    QUrl qmlSource() const override;
    QString text() const { return m_text; }
    virtual bool hasCloseButton() const { return true; }
    Q_INVOKABLE virtual void closeBtnClickHandler();

protected:
    void viewCreated() override;

private:
    QString m_text;
};

class InformationView : public MessageViewBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened in a panel")
public:
    using MessageViewBase::MessageViewBase;
};

// Its Close also turns the sign-in screen's controls on again.
class SignInLaterView : public MessageViewBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened in a panel")
public:
    using MessageViewBase::MessageViewBase;
    void closeBtnClickHandler() override;
};

// No button: the screen that opened it closes it.
class AutoHideView : public MessageViewBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened in a panel")
public:
    using MessageViewBase::MessageViewBase;
    bool hasCloseButton() const override { return false; }
    void closeBtnClickHandler() override {}
};
