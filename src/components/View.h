#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class ScreenStack;
class CustomCallout;

// Base of every screen and panel content: the controller that owns the behaviour. Its QML page
// (qmlSource) only lays out controls and binds them to the controller's properties.
class View : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens are created by their controllers")
    Q_PROPERTY(QUrl qmlSource READ qmlSource CONSTANT)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)
    Q_PROPERTY(bool actionBarVisible READ actionBarVisible CONSTANT)

public:
    explicit View(QObject *parent = nullptr);

    // The QML page that shows this controller; it receives the controller as `controller`.
    virtual QUrl qmlSource() const = 0;
    virtual bool actionBarVisible() const { return true; }

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    bool isActive() const { return m_active; }

    // The data object given at push or replace; invalid when the screen was shown without data
    // (an empty QVariantMap is an empty data object, which is not the same).
    QVariant viewData() const { return m_data; }
    bool hasViewData() const { return m_data.isValid(); }

    // The stack that holds the screen, and that stack's owner (the application object, a tab,
    // or a panel host).
    ScreenStack *stack() const { return m_stack; }
    // The panel host whose stack holds this screen, or nullptr.
    CustomCallout *callout() const;

signals:
    void titleChanged();
    void activeChanged();

protected:
    // Runs once, when the screen first enters a stack (its data object is set by then).
    virtual void viewCreated() {}
    // The screen became the top of its stack / stopped being it.
    virtual void viewActivated() {}
    virtual void viewDeactivated() {}

private:
    friend class ScreenStack;
    void attach(ScreenStack *stack, const QVariant &data);
    void setActive(bool active);

    ScreenStack *m_stack = nullptr; // the stack owns the screen
    QVariant m_data;
    QString m_title;
    bool m_active = false;
    bool m_created = false;
};
