#include "ResourceManager.h"

#include <QCoreApplication>
#include <QQmlEngine>

ResourceManager::ResourceManager(QObject *parent)
    : QObject(parent) {}

ResourceManager::~ResourceManager() {
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}

QString ResourceManager::getString(const QString &, const QString &key) const {
    const QByteArray id = key.toUtf8();
    const QString text = qtTrId(id.constData());
    return text;
}

void ResourceManager::setLocale(const QString &locale) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral(":/i18n/convolo_%1.qm").arg(locale)))
        translator.reset();
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator = std::move(translator);
    if (m_translator)
        QCoreApplication::installTranslator(m_translator.get());
    const bool changed = locale != m_locale;
    m_locale = locale;
    if (m_engine)
        m_engine->retranslate();
    if (changed)
        emit localeChanged();
}
