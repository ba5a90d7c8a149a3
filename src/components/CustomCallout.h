#pragma once

#include "View.h"
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

class ScreenStack;
class View;
Q_MOC_INCLUDE("ScreenStack.h")
Q_MOC_INCLUDE("View.h")

// The pop-up panel host, made anew for every message, question and small form. It holds a small
// screen stack of its own whose first screen is made from firstViewClass when the panel opens.
// The window shows one QML popup per open host (ConvoloMobile::openCallouts).
class CustomCallout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Panels are opened from C++")
    Q_PROPERTY(QString firstViewClass READ firstViewClass NOTIFY firstViewClassChanged)
    Q_PROPERTY(QString errorText READ errorText WRITE setErrorText NOTIFY errorTextChanged)
    Q_PROPERTY(View *chatView READ chatView WRITE setChatView NOTIFY chatViewChanged)
    Q_PROPERTY(ScreenStack *viewStack READ viewStack CONSTANT)
    Q_PROPERTY(View *contentView READ contentView NOTIFY contentViewChanged)
    Q_PROPERTY(bool modal READ isModal CONSTANT)
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(View *anchor READ anchor NOTIFY openChanged)

public:
    explicit CustomCallout(QObject *parent = nullptr);
    ~CustomCallout() override;

    // The kind of content screen: set it with the type, e.g. setFirstViewClass<InformationView>().
    template <typename T> void setFirstViewClass() {
        setFirstViewFactory(QString::fromLatin1(T::staticMetaObject.className()),
                            [] { return new T; });
    }
    void setFirstViewFactory(const QString &className, std::function<View *()> factory);
    QString firstViewClass() const { return m_firstViewClass; }

    QString errorText() const { return m_errorText; }
    void setErrorText(const QString &text);

    View *chatView() const { return m_chatView; }
    void setChatView(View *view);

    ScreenStack *viewStack() const { return m_stack; }
    View *contentView() const;
    bool isModal() const { return m_modal; }
    bool isOpen() const { return m_open; }
    // The screen the panel was opened over.
    View *anchor() const { return m_anchor; }

    // Opens over `anchor` (the active screen of the main stack). A host opens once.
    void open(View *anchor, bool modal);
    Q_INVOKABLE void close();

    // Convenience: a new host with a message screen and a text, opened over the active screen.
    template <typename T> static CustomCallout *show(const QString &text, bool modal) {
        auto *host = new CustomCallout;
        host->setFirstViewClass<T>();
        host->setErrorText(text);
        host->openOverActiveScreen(modal);
        return host;
    }
    void openOverActiveScreen(bool modal);

signals:
    void firstViewClassChanged();
    void errorTextChanged();
    void chatViewChanged();
    void contentViewChanged();
    void openChanged();
    void closed();

private:
    QString m_firstViewClass;
    std::function<View *()> m_factory;
    QString m_errorText;
    QPointer<View> m_chatView;
    QPointer<View> m_anchor;
    ScreenStack *m_stack;
    bool m_modal = true;
    bool m_open = false;
    bool m_used = false;
};
