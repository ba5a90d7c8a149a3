#pragma once

#include <QObject>
#include <QString>
#include <QTranslator>
#include <memory>

class QQmlEngine;

// The localised text lookup: one locale at a time, no fallback to another language. Texts are
// Qt Linguist messages by id; switching the locale retranslates every bound QML text at once.
class ResourceManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString locale READ locale NOTIFY localeChanged)

public:
    explicit ResourceManager(QObject *parent = nullptr);
    ~ResourceManager() override;

    // The key's text in the current locale (the table is always "resources").
    Q_INVOKABLE QString getString(const QString &table, const QString &key) const;

    QString locale() const { return m_locale; }
    // Makes `locale` (e.g. "es_ES") the one locale of the lookup.
    void setLocale(const QString &locale);
    // The engine whose bound texts follow a locale change.
    void setEngine(QQmlEngine *engine) { m_engine = engine; }

signals:
    void localeChanged();

private:
    QString m_locale;
    std::unique_ptr<QTranslator> m_translator;
    QQmlEngine *m_engine = nullptr;
};
