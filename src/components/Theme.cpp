/*
 * Works out the colours and the body text size that the screens bind to. The font size is taken
 * from the application font at construction and again on each font change event, while the light
 * or dark set changes only through setDark. Both setters compare first and signal only a real
 * change, so bindings aren't evaluated again for nothing.
 */
#include "Theme.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QtMath>
#include <algorithm>
#include <cmath>

Theme::Theme(QObject *parent)
    : QObject(parent) {
    // Not qGuiApp: under a plain QCoreApplication (the console's non-window tests) its cast
    // would be wrong.
    auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    // Without a GUI application there is no font to follow, and the size stays at its initial 14.
    if (!gui)
        return;
    followFont(QGuiApplication::font());
    // A font the desktop changes while the console runs, or one set for the application.
    gui->installEventFilter(this);
}

bool Theme::eventFilter(QObject *watched, QEvent *event) {
    // A filter on the application sees other objects' events too, hence the check of the receiver.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationFontChange)
        followFont(QGuiApplication::font());
    return QObject::eventFilter(watched, event);
}

int Theme::fontSizeFor(const QFont &font) {
    constexpr int materialBody = 14;
    double px = font.pixelSize();
    // A font sized in points reports -1 pixels. At 96 dpi, 11 pt gives 14.67 and so 15, while 9 pt
    // gives 12 and is raised to 14.
    if (px <= 0) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
        px = font.pointSizeF() * dpi / 72.0;
    }
    return std::max(materialBody, int(std::lround(px)));
}

void Theme::followFont(const QFont &font) {
    const int size = fontSizeFor(font);
    if (size == m_fontSize)
        return;
    m_fontSize = size;
    emit fontChanged();
}

void Theme::setDark(bool dark) {
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit changed();
}

QColor Theme::stateChip(const QString &stateKey, bool dark) const {
    // Tinted grounds light enough (or dark enough) for the set's own text colour.
    if (stateKey.endsWith(QLatin1String("_PENDING")))
        return pick(dark, "#FFE0A3", "#5A4313");
    if (stateKey.endsWith(QLatin1String("_CHATTING")))
        return pick(dark, "#BFE6E0", "#0F4D45");
    if (stateKey.endsWith(QLatin1String("_ATTENDED")))
        return pick(dark, "#D4E8C8", "#2E4A1F");
    if (stateKey.endsWith(QLatin1String("_TRANSFERRED")))
        return pick(dark, "#E4D7F0", "#45305A");
    // Any other key, VISITOR_TRACKING_STATE_BROWSING among them, gets the same neutral pair as
    // chip().
    return pick(dark, "#E3E8EB", "#4A5055");
}

QColor Theme::avatar(const QString &name, bool dark) const {
    static const char *const light[] = {"#00695C", "#455A64", "#5E35B1", "#AD1457",
                                        "#2E7D32", "#1565C0", "#6D4C41", "#C62828"};
    static const char *const darkSet[] = {"#80CBC4", "#B0BEC5", "#B39DDB", "#F48FB1",
                                          "#A5D6A7", "#90CAF9", "#BCAAA4", "#EF9A9A"};
    // The count comes from the light set but indexes both, so the two must stay equally long.
    const size_t n = sizeof(light) / sizeof(light[0]);
    // Outer spaces and case are dropped first, so " Anna" and "anna" share a colour.
    const size_t at = size_t(qHash(name.trimmed().toCaseFolded())) % n;
    return QColor(QLatin1String(dark ? darkSet[at] : light[at]));
}

double Theme::contrast(const QColor &a, const QColor &b) {
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) {
            return v <= 0.04045 ? v / 12.92 : qPow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so argument order doesn't matter. White on black gives 1.05
    // / 0.05 = 21, and the added 0.05 keeps black from dividing by zero.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}
