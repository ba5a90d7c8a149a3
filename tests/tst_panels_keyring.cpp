// The pop-up panels in the real window (offscreen): the three message panels, modal and not,
// several at once, and an empty text.

#include "SignInHarness.h"

#include "MessageViews.h"
#include "SignInView.h"

#include <QtQml/qqmlextensionplugin.h>

// Opens message panels over the sign-in screen of a real window and checks what they show, which
// input they take and how they go away. A test prepares and starts a Run, loads a Window, then
// opens panels through openPanel, which hands back the host object. popupOf finds the popup drawn
// for that host among the window's objects, and popupItem goes on to the item to look at or click
// in. Panels come and go over several turns of the event loop, so the tests poll with the QTRY
// macros before they touch one.
Q_IMPORT_QML_PLUGIN(ConvoloPlugin)

using namespace harness;

namespace {
enum Kind { Information, SignInLater, AutoHide };

// The view is a template argument, fixed at compile time, so the switch turns the kind of a data
// row into the matching instantiation. A value outside the enum gives null.
CustomCallout *openPanel(Kind kind, const QString &text, bool modal) {
    switch (kind) {
    case Information:
        return CustomCallout::show<InformationView>(text, modal);
    case SignInLater:
        return CustomCallout::show<SignInLaterView>(text, modal);
    case AutoHide:
        return CustomCallout::show<AutoHideView>(text, modal);
    }
    return nullptr;
}

// The popup that shows a host, found through the window's objects.
QObject *popupOf(Window &w, CustomCallout *host) {
    // A popup is a plain QObject and not an item, so it is searched for in the object tree, which
    // findChildren walks recursively. Pass a non-null host: an object without a "host" property
    // reads as null and would match a null one.
    for (QObject *o : w.window->findChildren<QObject *>()) {
        if (o->property("host").value<QObject *>() == host && o->inherits("QQuickPopup"))
            return o;
    }
    return nullptr;
}

// The popup's own item, which holds the content page.
QQuickItem *popupItem(Window &w, CustomCallout *host) {
    QObject *popup = popupOf(w, host);
    if (!popup)
        return nullptr;
    // The parent of the content item is the item that carries the whole popup, with its opacity
    // and visibility. Null is returned for as long as a link of this chain is missing, so callers
    // can poll.
    auto *content = popup->property("contentItem").value<QQuickItem *>();
    return content ? content->parentItem() : nullptr;
}
} // namespace

class TestPanels : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { TestEnv::resetSingletons(); }

    // The kind travels as an int and is cast back in the test, so the enum needs no meta-type of
    // its own.
    void messagePanels_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("modal");
        QTest::newRow("information, modal")
            << int(Information) << "Please fill in every value" << true;
        QTest::newRow("information, empty text") << int(Information) << "" << true;
        QTest::newRow("sign-in later, not modal")
            << int(SignInLater) << "Could not sign in\nConnection refused" << false;
        QTest::newRow("markup shows as written")
            << int(SignInLater) << "<b>bold?</b> <img src=\"http://127.0.0.1:1/x.png\">" << false;
        QTest::newRow("auto-hide, modal") << int(AutoHide) << "Please wait" << true;
        QTest::newRow("auto-hide, empty text") << int(AutoHide) << "" << false;
    }
    void messagePanels() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(bool, modal);
        Run run;
        run.prepare();
        run.start();
        Window w;
        QVERIFY(w.load());

        CustomCallout *host = openPanel(Kind(kind), text, modal);
        // Turns null when the host is deleted, which is how the test sees that closing also
        // destroys it.
        QPointer<CustomCallout> alive(host);
        // The null check comes first, since the popup may not exist yet on the first tries.
        QTRY_VERIFY(popupItem(w, host) && popupItem(w, host)->isVisible());
        QCOMPARE(popupOf(w, host)->property("modal").toBool(), modal);
        QQuickItem *page = popupItem(w, host);
        QQuickItem *area = w.findIn(page, QStringLiteral("errorTextArea"));
        QVERIFY(area);
        QVERIFY(area->isVisible());
        QCOMPARE(area->property("text").toString(), text);
        // Read-only text, read out as the message: not an editable field.
        QVERIFY(area->inherits("QQuickText"));
        QQuickItem *close = w.findIn(page, QStringLiteral("closeBtn"));
        QVERIFY(close);

        if (kind == AutoHide) {
            // No control closes it: its opener does.
            QVERIFY(!close->isVisible());
            host->close();
        } else {
            QVERIFY(close->isVisible());
            // The panel fades in; the click waits until it is fully shown.
            QTRY_COMPARE(page->opacity(), 1.0);
            w.click(close);
        }
        QTRY_VERIFY(!alive);
        // The host is gone by now: its old address serves as a key that popupOf compares without
        // reading through it.
        QTRY_VERIFY(!popupOf(w, host));
        QVERIFY(openPanels().isEmpty());
        QVERIFY(qobject_cast<SignInView *>(ConvoloMobile::instance()->activeView()));
    }

    // Several panels at once, each over the active screen; closing one leaves the others.
    void severalAtOnce() {
        Run run;
        run.prepare();
        run.start();
        Window w;
        QVERIFY(w.load());

        CustomCallout *first = openPanel(Information, QStringLiteral("first"), false);
        CustomCallout *second = openPanel(SignInLater, QStringLiteral("second"), false);
        CustomCallout *third = openPanel(AutoHide, QStringLiteral("third"), true);
        QTRY_COMPARE(w.findVisible(QStringLiteral("errorTextArea")).size(), 3);
        View *screen = ConvoloMobile::instance()->activeView();
        // The anchor is the active view for each of the three, not the panel opened before it.
        for (CustomCallout *host : {first, second, third})
            QCOMPARE(host->anchor(), screen);

        QPointer<CustomCallout> gone(third);
        // The modal panel goes first, because it would take the click meant for the second panel's
        // button further down.
        third->close();
        QTRY_VERIFY(!gone);
        QTRY_COMPARE(w.findVisible(QStringLiteral("errorTextArea")).size(), 2);

        QTRY_COMPARE(popupItem(w, second)->opacity(), 1.0);
        w.save(QStringLiteral("panels_two_open"));
        QPointer<CustomCallout> secondGone(second);
        w.click(w.findIn(popupItem(w, second), QStringLiteral("closeBtn")));
        QTRY_VERIFY(!secondGone);
        const auto left = w.findVisible(QStringLiteral("errorTextArea"));
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first()->property("text").toString(), QStringLiteral("first"));
        QCOMPARE(openPanels(), QList<CustomCallout *>{first});
    }

    // A modal panel takes all input; beside a non-modal one the screen stays usable.
    void modalTakesInput_data() {
        QTest::addColumn<bool>("modal");
        QTest::newRow("modal") << true;
        QTest::newRow("not modal") << false;
    }
    void modalTakesInput() {
        QFETCH(bool, modal);
        Run run;
        run.prepare();
        run.start();
        Window w;
        QVERIFY(w.load());
        QQuickItem *field = w.findItem(QStringLiteral("serverURLTextInput"));
        QVERIFY(field);

        CustomCallout *host = openPanel(Information, QStringLiteral("over the screen"), modal);
        QTRY_VERIFY(popupItem(w, host) && popupItem(w, host)->isVisible());
        QTRY_COMPARE(popupItem(w, host)->opacity(), 1.0);
        // The same click and typing run in both rows. Not modal: the field gets the focus and the
        // server URL setting becomes "abc". Modal: the field stays without focus and the setting
        // stays empty.
        w.click(field);
        typeText(w.window, QStringLiteral("abc"));
        QCOMPARE(field->hasActiveFocus(), !modal);
        QCOMPARE(ConvoloManager::userSettings()->serverURL(),
                 modal ? QString() : QStringLiteral("abc"));
        // A click outside the panel must not close it, modal or not.
        QVERIFY(host->isOpen());
    }
};

QTEST_MAIN(TestPanels)
#include "tst_panels_keyring.moc"
