#include "Preload.h"

#include <QDBusConnection>
#include <QImageReader>
#include <QLibrary>
#include <QSqlDatabase>
#include <QThreadPool>

Preload::Preload()
    : m_thread([] {
        // The store's driver: made once and let go, its plugin stays loaded.
        {
            const QString name = QStringLiteral("convolo-preload");
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            QSqlDatabase::removeDatabase(name);
        }
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
        // QtKeychain reaches the Secret Service through libsecret, opened at its first job under
        // this very name; the library stays loaded for the whole run either way.
        QLibrary secret(QStringLiteral("secret-1"), 0);
        secret.load();
#endif
    }) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // The session bus, connected to once for the whole run: the start asks it for the screen
    // saver and the colour scheme, and would wait for the connection (a thread of D-Bus's own
    // started, the bus's greeting answered) on the event thread.
    m_bus = std::thread([] { QDBusConnection::sessionBus(); });
#endif
}

void Preload::imageFormatsInBackground() {
    // The application's pool is waited for as the application object goes.
    QThreadPool::globalInstance()->start([] { QImageReader::supportedImageFormats(); });
}

Preload::~Preload() {
    if (m_bus.joinable())
        m_bus.join();
    m_thread.join();
}
