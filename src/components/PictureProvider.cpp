#include "PictureProvider.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

PictureProvider::PictureProvider()
    : QQuickImageProvider(QQuickImageProvider::Image) {}

QUrl PictureProvider::urlFor(const QUrl &resource) {
    if (resource.scheme() != QLatin1String("qrc") || !resource.host().isEmpty())
        return resource;
    QUrl url;
    url.setScheme(QStringLiteral("image"));
    url.setHost(NAME);
    url.setPath(resource.path());
    return url;
}

QImage PictureProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize) {
    // Only the resources are read: a path there cannot lead out of them.
    const QString path = QStringLiteral(":/") + id;
    if (!QFile::exists(path)) {
        qWarning("no picture %s", qPrintable(path));
        return {};
    }
    // The format named, and only that format's reader tried: no plugin is asked what it can
    // read (each would be loaded to answer).
    QImageReader reader(path, QFileInfo(id).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    const QSize original = reader.size();
    if (size)
        *size = original;
    if (original.isValid() && (requestedSize.width() > 0 || requestedSize.height() > 0)) {
        const QSize bound(requestedSize.width() > 0 ? requestedSize.width() : original.width(),
                          requestedSize.height() > 0 ? requestedSize.height() : original.height());
        reader.setScaledSize(original.scaled(bound, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (image.isNull())
        qWarning("picture %s: %s", qPrintable(path), qPrintable(reader.errorString()));
    return image;
}
