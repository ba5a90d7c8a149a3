#include "ConsoleTour.h"
#include "Theme.h"

#include <QFont>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ConvoloPlugin)

namespace {

bool isText(const QQuickItem *item) {
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput") ||
           item->inherits("QQuickTextEdit");
}

QRectF sceneRect(const QQuickItem *item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

bool inWindow(const QQuickItem *item) {
    const QQuickWindow *window = item->window();
    QRectF rect = sceneRect(item);
    for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem())
        if (up->clip())
            rect &= sceneRect(up);
    rect &= QRectF(0, 0, window->width(), window->height());
    return rect.width() >= 1 && rect.height() >= 1;
}

double pixels(const QFont &font) {
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
}

// The same item from one load of the window to the next: where it sits in the tree, and its text.
QString keyOf(const QQuickItem *item) {
    QStringList path;
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        const QQuickItem *up = at->parentItem();
        const qsizetype index = up ? up->childItems().indexOf(const_cast<QQuickItem *>(at)) : 0;
        // A QML type's class name carries a number of the engine's.
        static const QRegularExpression engineNumber(QStringLiteral("_QML(TYPE)?_[0-9]+"));
        path.prepend(
            QStringLiteral("%1/%2#%3")
                .arg(QString::fromLatin1(at->metaObject()->className()).remove(engineNumber),
                     at->objectName())
                .arg(index));
    }
    return path.join(QLatin1Char('>')) + QLatin1Char(':') + item->property("text").toString();
}

QString describe(const QQuickItem *item) {
    QString name = item->objectName();
    for (const QQuickItem *up = item->parentItem(); name.isEmpty() && up; up = up->parentItem())
        if (!up->objectName().isEmpty())
            name = QStringLiteral("in ") + up->objectName();
    return QStringLiteral("%1 (%2) \"%3\"")
        .arg(name, QString::fromLatin1(item->metaObject()->className()),
             item->property("text").toString().left(30));
}

// The control a text belongs to (a button, a row, a tab, the title bar) or the shape it sits on
// (a chip, a badge), if any: big containers (screens, panels, the stack) scroll or grow and do
// not count.
const QQuickItem *ownerControl(const QQuickItem *text) {
    if (text->parentItem() && text->parentItem()->inherits("QQuickRectangle"))
        return text->parentItem();
    for (const QQuickItem *up = text->parentItem(); up; up = up->parentItem()) {
        if (!up->inherits("QQuickControl"))
            continue;
        if (up->inherits("QQuickPage") || up->inherits("QQuickPane") ||
            up->inherits("QQuickPopupItem") || up->inherits("QQuickStackView") ||
            up->inherits("QQuickScrollView"))
            return nullptr;
        return up;
    }
    return nullptr;
}

struct Walk {
    QHash<QString, double> sizes;
    QStringList faults;
};

// Every visible text's size, and what is wrong with the layout at this size: a text taller or
// wider than its own box, a text outside the control it belongs to, a control under 48 px.
Walk walk(QQuickWindow *window) {
    Walk out;
    std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
        if (!item->isVisible() || item->opacity() <= 0.01)
            return;
        for (QQuickItem *child : item->childItems())
            visit(child);
        if (!inWindow(item) || inactive(item))
            return;
        const bool target = item->inherits("QQuickAbstractButton") ||
                            item->inherits("QQuickComboBox") || item->inherits("QQuickTextField");
        if (target && item->height() < 47.5)
            out.faults
                << QStringLiteral("%1 is %2 px high").arg(describe(item)).arg(item->height());
        if (!isText(item) || item->property("text").toString().trimmed().isEmpty())
            return;
        out.sizes.insert(keyOf(item), pixels(item->property("font").value<QFont>()));

        const bool editable = item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
        const double contentHeight = item->property("contentHeight").toDouble();
        const double contentWidth = item->property("contentWidth").toDouble();
        if (!editable && contentHeight > item->height() + 1.5)
            out.faults << QStringLiteral("%1: text %2 px high in a box of %3")
                              .arg(describe(item))
                              .arg(contentHeight)
                              .arg(item->height());
        const bool wraps = item->property("wrapMode").toInt() != 0;
        const bool elides = item->property("elide").toInt() != 0;
        // Elided down to (almost) nothing: squeezed out by its neighbours.
        const double px = pixels(item->property("font").value<QFont>());
        if (elides && item->width() + 0.5 < std::min(item->implicitWidth(), 3 * px))
            out.faults << QStringLiteral("%1: squeezed to %2 px wide")
                              .arg(describe(item))
                              .arg(item->width());
        if (!editable && !wraps && !elides && contentWidth > item->width() + 1.5)
            out.faults << QStringLiteral("%1: text %2 px wide in a box of %3")
                              .arg(describe(item))
                              .arg(contentWidth)
                              .arg(item->width());
        // A line that runs past the window's edge is cut off.
        const QRectF box = sceneRect(item);
        const double lineWidth = std::min(contentWidth, item->width());
        const double left =
            item->property("effectiveHorizontalAlignment").toInt() == Qt::AlignRight
                ? box.right() - lineWidth
            : item->property("effectiveHorizontalAlignment").toInt() == Qt::AlignHCenter
                ? box.center().x() - lineWidth / 2
                : box.left();
        if (!editable && (left < -1 || left + lineWidth > window->width() + 1))
            out.faults << QStringLiteral("%1: drawn from x %2 to %3, past the window's edge")
                              .arg(describe(item))
                              .arg(left)
                              .arg(left + lineWidth);
        if (const QQuickItem *owner = ownerControl(item)) {
            // Where the lines are drawn inside the text's box, by its vertical alignment.
            const double shown = std::min(contentHeight, item->height());
            const int align = item->property("verticalAlignment").toInt();
            const double top = align == Qt::AlignBottom    ? item->height() - shown
                               : align == Qt::AlignVCenter ? (item->height() - shown) / 2
                                                           : 0;
            const QRectF drawn = item->mapRectToScene(QRectF(0, top, item->width(), shown));
            const QRectF bounds = sceneRect(owner);
            if (drawn.top() < bounds.top() - 1 || drawn.bottom() > bounds.bottom() + 1)
                out.faults << QStringLiteral("%1: drawn at %2-%3, outside its %4 (%5-%6)")
                                  .arg(describe(item))
                                  .arg(drawn.top())
                                  .arg(drawn.bottom())
                                  .arg(QString::fromLatin1(owner->metaObject()->className()))
                                  .arg(bounds.top())
                                  .arg(bounds.bottom());
        }
    };
    visit(window->contentItem());
    return out;
}

} // namespace

// The platform's font size (the desktop's or the phone's choice) sizes every text of every
// screen and panel: loaded with the platform font at 1x, 1.5x and 2x, each text grows with it,
// none spills out of its row or button, and every control stays a finger's size.
class TestTextSize : public QObject {
    Q_OBJECT

    ConsoleTour m_tour;
    QFont m_platformFont;

    struct Seen {
        int base = 0;
        Walk walk;
    };

    // The window loaded with the platform font at `scale`, showing `place`.
    bool load(const QString &place, double scale, Seen &seen) {
        QFont font = m_platformFont;
        font.setPointSizeF(m_platformFont.pointSizeF() * scale);
        QGuiApplication::setFont(font);
        if (!m_tour.start())
            return false;
        ConvoloMobile *app = ConvoloMobile::instance();
        if (!place.startsWith(QLatin1String("signin")) && !m_tour.signIn())
            return false;
        if (place == QLatin1String("empty-lists")) {
            m_tour.setLists(true);
            app->visitorsXMLList()->setEntries(QList<XmlEntry>{});
            app->onlineVisitorsXMLList()->setEntries(QList<XmlEntry>{});
        }
        if (!m_tour.show(place))
            return false;
        if (place == QLatin1String("empty-lists")) {
            qobject_cast<DashboardView *>(app->activeView())->sessionsBtnClickHandler();
            if (!m_tour.window()->settle())
                return false;
        }
        QTest::qWait(100);
        if (scale == 2.0)
            m_tour.window()->savePicture(QStringLiteral("text-2x-") + place);
        seen.base = app->theme()->fontSize();
        seen.walk = walk(m_tour.window()->window());
        m_tour.stop();
        return true;
    }

private slots:
    void initTestCase() {
        m_platformFont = QGuiApplication::font();
        QVERIFY(m_platformFont.pointSizeF() > 0);
    }
    void cleanup() {
        m_tour.stop();
        QGuiApplication::setFont(m_platformFont);
    }

    void textFollowsPlatformFont_data() {
        QTest::addColumn<QString>("place");
        for (const QString &place : ConsoleTour::places())
            QTest::newRow(qPrintable(place)) << place;
    }
    void textFollowsPlatformFont() {
        QFETCH(QString, place);
        const double scales[] = {1.0, 1.5, 2.0};
        QList<Seen> seen(3);
        QStringList faults;
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(load(place, scales[i], seen[i]), qPrintable(place));
            for (const QString &fault : seen[i].walk.faults)
                faults << QStringLiteral("at %1x: %2").arg(scales[i]).arg(fault);
        }
        // The base itself follows the platform's font.
        QVERIFY(seen[1].base > seen[0].base);
        QVERIFY(seen[2].base > seen[1].base);

        // Every text keeps its proportion to the base: none stays at a fixed size.
        int compared = 0;
        for (int i = 1; i < 3; ++i) {
            const double grow = double(seen[i].base) / seen[0].base;
            for (auto it = seen[0].walk.sizes.cbegin(); it != seen[0].walk.sizes.cend(); ++it) {
                const auto there = seen[i].walk.sizes.constFind(it.key());
                if (there == seen[i].walk.sizes.cend())
                    continue;
                ++compared;
                const double expected = it.value() * grow;
                if (std::abs(there.value() - expected) > 1.5 + expected * 0.05)
                    faults << QStringLiteral("at %1x: %2 is %3 px, %4 px at 1x (expected about %5)")
                                  .arg(scales[i])
                                  .arg(it.key().section(QLatin1Char(':'), 1).left(30))
                                  .arg(there.value())
                                  .arg(it.value())
                                  .arg(expected, 0, 'f', 1);
            }
        }
        QVERIFY2(compared > 0, qPrintable(place));
        faults.removeDuplicates();
        for (const QString &fault : faults)
            qWarning("%s: %s", qPrintable(place), qPrintable(fault));
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults").arg(faults.size())));
    }
};

QTEST_MAIN(TestTextSize)
#include "tst_text_size.moc"
