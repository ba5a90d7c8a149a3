#pragma once

// The real window, offscreen, for the screen tests: load it, find controls by objectName, touch
// them, and keep a picture of what it shows under the build tree.

#include "ConvoloMobile.h"
#include "RefusingNetworkAccess.h"
#include "ResourceManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <memory>

// Whether the item or one above it is disabled: drawn greyed, and not to be touched.
inline bool inactive(const QQuickItem *item) {
    for (const QQuickItem *up = item; up; up = up->parentItem())
        if (!up->isEnabled())
            return true;
    return false;
}

class ScreenWindow {
public:
    // Loads the main window over whatever the application's stack holds.
    bool load() {
        m_engine = std::make_unique<QQmlApplicationEngine>();
        // As the console's own window: the engine fetches nothing.
        m_engine->setNetworkAccessManagerFactory(&m_refusing);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        ConvoloMobile::instance()->resManager()->setEngine(m_engine.get());
        m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Convolo/MainWindow.qml")));
        if (m_engine->rootObjects().isEmpty())
            return false;
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        if (!m_window)
            return false;
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window))
            return false;
        // The start-up picture covers everything for its first second.
        auto *splash = m_window->findChild<QQuickItem *>(QStringLiteral("splash"));
        return !splash || QTest::qWaitFor([splash] { return !splash->isVisible(); }, 5000);
    }

    // Drops the window and its engine, so the next load starts afresh.
    void unload() {
        if (m_engine)
            ConvoloMobile::instance()->resManager()->setEngine(nullptr);
        m_engine.reset();
        m_window = nullptr;
    }

    ~ScreenWindow() { unload(); }

    QQuickWindow *window() const { return m_window; }
    QQmlApplicationEngine *engine() const { return m_engine.get(); }

    // Waits until the screen stack's mirror has finished its transition.
    bool settle() const {
        auto *stack = m_window->findChild<QQuickItem *>(QStringLiteral("screenStackView"));
        return !stack ||
               QTest::qWaitFor([stack] { return !stack->property("busy").toBool(); }, 5000);
    }

    // Every visible item called `name`, in tree order (panels included: they live in the
    // overlay).
    QList<QQuickItem *> items(const QString &name, QQuickItem *under = nullptr) const {
        QList<QQuickItem *> found;
        // From the root item, so that the overlay with the panels is searched too.
        collect(under ? under : m_window->contentItem(), name, found);
        return found;
    }
    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const {
        const auto all = items(name, under);
        return all.isEmpty() ? nullptr : all.constFirst();
    }

    // Every visible item under `under` (the whole scene by default), in tree order.
    QList<QQuickItem *> visibleItems(QQuickItem *under = nullptr) const {
        QList<QQuickItem *> found;
        collect(under ? under : m_window->contentItem(), QString(), found);
        return found;
    }

    // The row of list `list` whose label (rowLabel, else captionLabel) reads `label`.
    QQuickItem *rowOf(const QString &list, const QString &label) const {
        QQuickItem *view = item(list);
        if (!view)
            return nullptr;
        for (QQuickItem *row : visibleItems(view)) {
            if (!row->objectName().contains(QLatin1String("Row")))
                continue;
            QQuickItem *text = item(QStringLiteral("rowLabel"), row);
            if (!text)
                text = item(QStringLiteral("captionLabel"), row);
            if (text && text->property("text").toString() == label)
                return row;
        }
        return nullptr;
    }

    // Clicks the centre of `target`; false when it is missing, hidden or disabled.
    bool click(QQuickItem *target) const {
        if (!target || !target->isVisible() || !target->isEnabled())
            return false;
        const QPointF centre =
            target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        return true;
    }

    // Waits for `name` to show and the screens to stop moving, then clicks it.
    bool clickNamed(const QString &name, QQuickItem *under = nullptr) const {
        if (!QTest::qWaitFor([&] { return item(name, under) != nullptr; }, 3000) || !settle())
            return false;
        QTest::qWait(50);
        return click(item(name, under));
    }

    // Clicks the field `input` and types plain ASCII text into it.
    bool typeInto(const QString &input, const QString &text, QQuickItem *under = nullptr) const {
        QQuickItem *field = item(input, under);
        if (!click(field) || !QTest::qWaitFor([field] { return field->hasActiveFocus(); }, 3000))
            return false;
        type(text);
        return true;
    }

    // Types plain ASCII text into whatever has the focus.
    void type(const QString &text) const {
        for (const QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
    }

    // Saves the window's picture as artefacts/<name>.png beside the test executable.
    QString savePicture(const QString &name) const {
        QDir dir(QCoreApplication::applicationDirPath());
        dir.mkpath(QStringLiteral("artefacts"));
        const QString path = dir.filePath(QStringLiteral("artefacts/%1.png").arg(name));
        QTest::qWait(400); // let a panel's opening fade finish
        m_window->grabWindow().save(path);
        return path;
    }

private:
    static void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &found) {
        if (!item || !item->isVisible())
            return;
        if (name.isNull() || item->objectName() == name)
            found.append(item);
        const auto children = item->childItems();
        for (QQuickItem *child : children)
            collect(child, name, found);
    }

    RefusingNetworkAccessManagerFactory m_refusing; // outlives the engine
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
};
