#include "Preload.h"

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
}

void Preload::imageFormatsInBackground() {
    // The application's pool is waited for as the application object goes.
    QThreadPool::globalInstance()->start([] { QImageReader::supportedImageFormats(); });
}

Preload::~Preload() {
    m_thread.join();
}
