#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QQmlEngine;

// The localised text lookup: one locale at a time, no fallback to another language. Texts are
// Qt Linguist messages by id; switching the locale retranslates every bound QML text at once.
class ResourceManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Belongs to the application object")
    Q_PROPERTY(QString locale READ locale NOTIFY localeChanged)

public:
    // The one text table.
    static inline const QString RESOURCES_TABLE = QStringLiteral("resources");

    explicit ResourceManager(QObject *parent = nullptr);
    ~ResourceManager() override;

    // The key's text in the current locale; the key itself when the table or the current
    // locale has no text for it.
    Q_INVOKABLE QString getString(const QString &table, const QString &key) const;

    QString locale() const { return m_locale; }
    // Makes `locale` (e.g. "es_ES") the one locale of the lookup. A locale without a text file
    // leaves no texts at all (keys show as they are), never another language's.
    void setLocale(const QString &locale);
    // The engine whose bound texts follow a locale change; it is given the pictures' provider.
    void setEngine(QQmlEngine *engine);
    // Where the screens load a resource picture from (see PictureProvider).
    Q_INVOKABLE QUrl picture(const QUrl &resource) const;

    // The keys the code looks up by name at run time (getString).
    static QStringList resourceKeys();
    // The ids of the screens' fixed captions (qsTrId in QML).
    static QStringList captionIds();
    // Resource path of a locale's compiled texts.
    static QString translationFile(const QString &locale);

signals:
    void localeChanged();

private:
    QString m_locale;
    std::unique_ptr<QTranslator> m_translator;
    QQmlEngine *m_engine = nullptr;
};
