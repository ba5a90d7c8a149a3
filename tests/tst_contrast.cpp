/*
 * Checks the legibility of texts and the height of controls by computing from the item tree, not
 * from pixels. For each place the test brings up the screen, then measure() walks the visible
 * items, keeps the texts that are really in sight, works out the colour behind each one by
 * stacking the fills beneath it, and compares the two colours. The findings of all schemes and
 * languages are gathered as strings and reported together at the end, so one run shows the full
 * set for a place. The tour object holds the window and is started and stopped around each place.
 */
#include "ConsoleTour.h"
#include "ResourceManager.h"
#include "Theme.h"

#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Needed for a statically linked QML plugin: without the reference the linker can drop it and the
// import fails.
Q_IMPORT_QML_PLUGIN(ConvoloPlugin)

namespace {

// One text that falls short: where it is, its first 40 characters, the ratio measured and the
// ratio it needed.
struct Finding {
    QString item;
    QString text;
    double ratio;
    double needed;
};

// Asks by class name, so Qt Quick's private headers are not needed; types derived from these three
// match as well.
bool isText(const QQuickItem *item) {
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput") ||
           item->inherits("QQuickTextEdit");
}

// Where the item is drawn, in scene coordinates, cut by every ancestor that clips.
QRectF drawnRect(const QQuickItem *item) {
    // Becomes empty when the item is scrolled or clipped out of sight, which the callers use to
    // skip it.
    QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem())
        if (up->clip())
            rect &= up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
    return rect;
}

// A colour over another: `top` with its alpha over an opaque `below`.
QColor over(const QColor &top, const QColor &below) {
    // Black at alpha 0.5 over white gives 0.5 in each channel. The result is opaque, so it can
    // serve as `below` for the next layer.
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + below.redF() * (1 - a)),
                            float(top.greenF() * a + below.greenF() * (1 - a)),
                            float(top.blueF() * a + below.blueF() * (1 - a)));
}

// The items painted before `child` among its parent's children, nearest first.
QList<QQuickItem *> paintedBefore(QQuickItem *parent, QQuickItem *child) {
    QList<QQuickItem *> children = parent->childItems();
    // Siblings are painted by z, and in child order where z is equal; the stable sort keeps that
    // second rule.
    std::stable_sort(children.begin(), children.end(),
                     [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
    QList<QQuickItem *> before;
    for (QQuickItem *c : children) {
        if (c == child)
            break;
        before.prepend(c);
    }
    return before;
}

// The fills under `point` in `item`'s subtree, topmost first.
void fillsIn(QQuickItem *item, const QPointF &point, QList<QColor> &out) {
    // Leaving here skips the whole subtree, since children of a hidden or fully transparent item
    // are not seen either.
    if (!item->isVisible() || item->opacity() <= 0.01)
        return;
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
    // Children go before the item's own fill and in reverse painting order, which keeps `out`
    // topmost first.
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        fillsIn(*it, point, out);
    if (item->inherits("QQuickRectangle") &&
        item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).contains(point)) {
        QColor c = item->property("color").value<QColor>();
        c.setAlphaF(float(c.alphaF() * item->opacity()));
        if (c.alphaF() > 0.01)
            out << c;
    }
}

// The colour a text is drawn on: the fills under its centre, from the nearest up to the first
// opaque one, laid over each other; the window's colour below them all.
QColor groundOf(QQuickItem *text, const QColor &window) {
    // The centre alone stands for the whole text, so what lies under its edges is not looked at.
    const QPointF centre = text->mapToScene(QPointF(text->width() / 2, text->height() / 2));
    QList<QColor> fills;
    QQuickItem *child = text;
    for (QQuickItem *up = text->parentItem(); up; child = up, up = up->parentItem()) {
        // At each level the earlier siblings lie between the text and the parent's own fill, so
        // they are collected before it.
        for (QQuickItem *sibling : paintedBefore(up, child))
            fillsIn(sibling, centre, fills);
        if (up->inherits("QQuickRectangle") && up->isVisible() &&
            up->mapRectToScene(QRectF(0, 0, up->width(), up->height())).contains(centre)) {
            QColor c = up->property("color").value<QColor>();
            if (c.alphaF() > 0.01)
                fills << c;
        }
        // Only the last fill is tested. An opaque one in the middle of the list does not stop the
        // climb, but the result is the same, as it covers whatever is laid down before it.
        if (!fills.isEmpty() && fills.constLast().alphaF() >= 0.99)
            break;
    }
    QColor ground = window;
    // Laid from the farthest to the nearest: with half black above opaque white, white first hides
    // the window colour, then the black turns it to mid grey.
    for (auto it = fills.crbegin(); it != fills.crend(); ++it)
        ground = over(*it, ground);
    return ground;
}

// Opacity multiplies down the tree: an item at 0.5 inside a parent at 0.5 is drawn at 0.25.
double opacityUpTo(const QQuickItem *item) {
    double opacity = 1;
    for (const QQuickItem *up = item; up; up = up->parentItem())
        opacity *= up->opacity();
    return opacity;
}

// An item without an object name is placed by its nearest named ancestor, as "in " and that name,
// so that a finding can still be traced.
QString describe(const QQuickItem *item) {
    QString name = item->objectName();
    for (const QQuickItem *up = item->parentItem(); name.isEmpty() && up; up = up->parentItem())
        if (!up->objectName().isEmpty())
            name = QStringLiteral("in ") + up->objectName();
    return QStringLiteral("%1 (%2)").arg(name,
                                         QString::fromLatin1(item->metaObject()->className()));
}

} // namespace

// Every text of every screen and panel, in both colour schemes and the three languages, measured
// against what it is drawn on: 4.5:1 for body text, 3:1 for large text and icon glyphs. Every
// control a finger hits is at least 48 px high. A picture of each place in each scheme is kept.
class TestContrast : public QObject {
    Q_OBJECT

    ConsoleTour m_tour;

    QList<Finding> measure() const {
        QQuickWindow *window = m_tour.window()->window();
        const QColor windowColour = window->color();
        const QRectF bounds(0, 0, window->width(), window->height());
        QList<Finding> out;
        // A std::function, because the lambda has to call itself by name.
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item->isVisible() || item->opacity() <= 0.01)
                return;
            for (QQuickItem *child : item->childItems())
                walk(child);
            if (!isText(item) || inactive(item))
                return;
            const QString text = item->property("text").toString();
            if (text.trimmed().isEmpty())
                return;
            const QRectF drawn = drawnRect(item) & bounds;
            if (drawn.width() < 1 || drawn.height() < 1)
                return;
            QColor colour = item->property("color").value<QColor>();
            // The text's own alpha and the opacity of its ancestors are folded into one alpha,
            // which is then blended into the ground, so the contrast is taken between two opaque
            // colours.
            colour.setAlphaF(float(colour.alphaF() * opacityUpTo(item)));
            const QColor ground = groundOf(item, windowColour);
            const double ratio = Theme::contrast(over(colour, ground), ground);
            const QFont font = item->property("font").value<QFont>();
            // A font set in points reports a pixel size of -1, so it is converted at 96 dpi: 12 pt
            // becomes 16 px.
            const double px =
                font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
            const bool icon = font.family() == QLatin1String("FontAwesome");
            // 24 px is 18 pt, and 18.66 px is about 14 pt, the size from which bold text counts as
            // large.
            const bool large = px >= 24 || (font.bold() && px >= 18.66);
            const double needed = icon || large ? 3.0 : 4.5;
            // The tiny margin keeps a ratio that is exactly at its limit from failing through
            // rounding.
            if (ratio + 1e-6 < needed)
                out << Finding{describe(item), text.left(40), ratio, needed};
        };
        walk(window->contentItem());
        return out;
    }

    // Controls a finger has to hit that are smaller than 48 px high.
    QStringList smallTargets() const {
        QQuickWindow *window = m_tour.window()->window();
        const QRectF bounds(0, 0, window->width(), window->height());
        QStringList out;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item->isVisible() || item->opacity() <= 0.01)
                return;
            for (QQuickItem *child : item->childItems())
                walk(child);
            const bool target = item->inherits("QQuickAbstractButton") ||
                                item->inherits("QQuickComboBox") ||
                                item->inherits("QQuickTextField");
            // Controls scrolled out of sight are passed over, yet one partly in sight is judged by
            // its full height, not by the part that shows.
            if (!target || inactive(item) || (drawnRect(item) & bounds).isEmpty())
                return;
            // Half a pixel of tolerance: 47.6 passes, 47.4 is reported.
            if (item->height() < 47.5)
                out << QStringLiteral("%1 is %2 px high").arg(describe(item)).arg(item->height());
        };
        walk(window->contentItem());
        return out;
    }

private slots:
    void init() { QVERIFY(m_tour.start()); }
    void cleanup() { m_tour.stop(); }

    // One data row per place, so init() and cleanup() give each place a fresh tour.
    void everyTextReadable_data() {
        QTest::addColumn<QString>("place");
        for (const QString &place : ConsoleTour::places())
            QTest::newRow(qPrintable(place)) << place;
    }
    void everyTextReadable() {
        QFETCH(QString, place);
        ConvoloMobile *app = ConvoloMobile::instance();
        // The sign-in places have to be seen signed out; the others need a session first.
        if (!place.startsWith(QLatin1String("signin")))
            QVERIFY(m_tour.signIn());
        if (place == QLatin1String("empty-lists")) {
            m_tour.setLists(true);
            // The lists are emptied before the place is shown, so its screens are built with
            // nothing to list.
            app->agentsXMLList()->setEntries(QList<XmlEntry>{});
            app->visitorsXMLList()->setEntries(QList<XmlEntry>{});
            app->onlineVisitorsXMLList()->setEntries(QList<XmlEntry>{});
            app->waitingVisitorsXMLList()->setEntries(QList<XmlEntry>{});
            app->transferredVisitorsXMLList()->setEntries(QList<XmlEntry>{});
        }
        QVERIFY2(m_tour.show(place), qPrintable(place));

        // The empty lists are walked screen by screen.
        QList<std::function<void()>> steps{[] {}};
        // Other places keep the single step that does nothing and are measured as shown.
        if (place == QLatin1String("empty-lists")) {
            steps = {
                [app] {
                    qobject_cast<DashboardView *>(app->activeView())->visitorsBtnClickHandler();
                },
                [app] {
                    qobject_cast<DashboardView *>(app->activeView())->agentsBtnClickHandler();
                },
                [app] {
                    qobject_cast<DashboardView *>(app->activeView())->sessionsBtnClickHandler();
                },
                [app] { qobject_cast<SessionsView *>(app->activeView())->setSelectedIndex(1); },
                [app] { qobject_cast<SessionsView *>(app->activeView())->setSelectedIndex(2); },
            };
        }
        QStringList failures;
        int measured = 0;
        for (int step = 0; step < steps.size(); ++step) {
            // Steps 0 to 2 start from the dashboard, whose handlers they call. Steps 3 and 4
            // switch tabs on the sessions screen that step 2 opened; going home before them would
            // make their cast give null.
            if (place == QLatin1String("empty-lists") && step != 4 && step != 3)
                m_tour.home();
            steps[step]();
            QVERIFY(m_tour.window()->settle());
            failures << smallTargets();
            for (const bool dark : {false, true}) {
                app->theme()->setDark(dark);
                // The dark round begins with the locale the light round ended on, pt_BR, so it is
                // set back for the picture.
                app->resManager()->setLocale(QStringLiteral("en_US"));
                // The step number enters the name only where there are several steps, as in
                // "tour-empty-lists3-dark"; otherwise the pictures of one place would overwrite
                // each other.
                m_tour.window()->savePicture(
                    QStringLiteral("tour-%1%2-%3")
                        .arg(place, steps.size() > 1 ? QString::number(step) : QString(),
                             dark ? QStringLiteral("dark") : QStringLiteral("light")));
                for (const char *locale : {"en_US", "es_ES", "pt_BR"}) {
                    app->resManager()->setLocale(QString::fromLatin1(locale));
                    // Time for the texts to change language and be laid out again before they are
                    // measured.
                    QTest::qWait(60);
                    ++measured;
                    for (const Finding &f : measure())
                        failures << QStringLiteral("%1 [%2, %3] %4 \"%5\": %6:1 (needs %7:1)")
                                        .arg(place,
                                             dark ? QStringLiteral("dark")
                                                  : QStringLiteral("light"),
                                             QString::fromLatin1(locale), f.item, f.text)
                                        .arg(f.ratio, 0, 'f', 2)
                                        .arg(f.needed, 0, 'f', 1);
                }
            }
            // Back to light and English, so the next step's targets are measured under the same
            // conditions.
            app->theme()->setDark(false);
            app->resManager()->setLocale(QStringLiteral("en_US"));
        }
        // Target lines carry neither step nor scheme, so a control met in several steps gives the
        // same line again. Removing repeats first keeps the count in the message right.
        failures.removeDuplicates();
        for (const QString &failure : failures)
            qWarning("%s", qPrintable(failure));
        QVERIFY2(failures.isEmpty(),
                 qPrintable(QStringLiteral("%1 texts under their contrast or targets too small")
                                .arg(failures.size())));
        // Counts rounds, not texts: six per step, from two schemes and three languages. Zero would
        // mean that the loops never ran and the empty failure list proves nothing.
        QVERIFY(measured > 0);
    }
};

QTEST_MAIN(TestContrast)
#include "tst_contrast.moc"
