#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QDBusVariant>

// The system's colour scheme, so the window can follow a dark desktop. Read from the desktop
// portal's appearance setting (org.freedesktop.appearance color-scheme) and followed while it
// changes; light where there is no portal or no preference.
class DesktopAppearance : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Belongs to the application object")
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)

public:
    // The portal's values of color-scheme.
    enum ColorScheme : uint { NoPreference = 0, PreferDark = 1, PreferLight = 2 };
    Q_ENUM(ColorScheme)

    explicit DesktopAppearance(QObject *parent = nullptr);

    bool dark() const { return m_dark; }
    // Reads the setting and follows it from now on. Does nothing without a session bus.
    void watch();

signals:
    void darkChanged();

private slots:
    void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void apply(const QVariant &value);
    void readLater();

    bool m_dark = false;
    bool m_watching = false;
};
