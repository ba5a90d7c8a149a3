#pragma once

#include <QQuickImageProvider>
#include <QUrl>

// Pictures of the application's resources, read for Qt Quick by their own format's reader: a
// resource picture Qt Quick reads itself has it load every image-format plugin there is first
// (some milliseconds, and libraries mapped while other threads wait), which the first screen
// would wait for. Its pictures come through here; the plugins are loaded once it is drawn.
class PictureProvider : public QQuickImageProvider {
public:
    // The provider's name in the engine ("image://pictures/...").
    static inline const QString NAME = QStringLiteral("pictures");

    PictureProvider();

    // The provider's address of a resource picture ("qrc:/images/x.png" gives
    // "image://pictures/images/x.png"); any other address as it is.
    static QUrl urlFor(const QUrl &resource);

    // `id` is the picture's path in the resources; scaled to fit `requestedSize` when one is
    // given, its aspect kept.
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
