// The window by keyboard alone and for assistive technology: on every screen each control is
// reached with Tab and has an accessible name; Enter presses the focused button; Escape closes
// the panel on top, or goes back.

#include "SignInHarness.h"
#include "support/ReplyEntries.h"

#include "AboutUsView.h"
#include "AgentsView.h"
#include "ChatView.h"
#include "DashboardView.h"
#include "HttpRespHandlers.h"
#include "MessageViews.h"
#include "PushPageView.h"
#include "QuickRepliesView.h"
#include "SendLinkView.h"
#include "SendMessagePageView.h"
#include "SessionsView.h"
#include "SettingsView.h"
#include "TerminateChatConfirmationView.h"
#include "TransferView.h"
#include "VisitorsView.h"

#include <QQmlContext>
#include <QQmlProperty>
#include <QtQml/qqmlextensionplugin.h>

// Drives the real window with synthetic key presses and checks where the focus goes and what each
// key does. A table pairs each screen with a function that brings it up after sign-in. The shared
// test lets that screen settle, walks the item tree for the controls usable at that moment, checks
// their names, then presses Tab repeatedly and compares the items that took focus with that list.
// Two further tests follow Return and Escape through the screen stack and the panels above it. All
// of them work on application singletons, so these are reset after each run.
Q_IMPORT_QML_PLUGIN(ConvoloPlugin)

using namespace harness;

namespace {
using Opener = std::function<void(ConvoloMobile *)>;

// inherits() compares class names along the whole base chain, so a check box or a QML type built
// on a button matches through QQuickAbstractButton, and no private Qt headers are needed.
bool isControl(const QQuickItem *item) {
    return item->inherits("QQuickAbstractButton") || item->inherits("QQuickTextInput") ||
           item->inherits("QQuickTextEdit") || item->inherits("QQuickComboBox") ||
           item->inherits("QQuickSpinBox") || item->inherits("QQuickSlider");
}

// Whether the person could use it now: shown (with every parent), enabled, and not read-only
// text to look at.
bool usable(const QQuickItem *item) {
    // opacity() is the item's own value: a control at opacity 1 inside a page faded to 0 is only
    // ruled out by walking up the parents.
    for (const QQuickItem *i = item; i; i = i->parentItem()) {
        if (!i->isVisible() || i->opacity() <= 0)
            return false;
    }
    // An item without a readOnly property gives an invalid variant, which reads as false, so
    // buttons pass this test.
    return item->isEnabled() && !item->property("readOnly").toBool();
}

// The open panel on top, if any: it has the keyboard, and Tab goes round its own controls
// (Escape closes it, and the screen is reached again).
QQuickItem *topPanel(QQuickWindow *window) {
    QQuickItem *top = nullptr;
    // The walk does not stop at the first match. Each visible popup found later replaces the one
    // before, so with two open the last in child order wins; z is not looked at.
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (item->inherits("QQuickPopupItem") && item->isVisible())
            top = item;
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(window->contentItem());
    return top;
}

// The controls a person can use, in the window and its open panels.
QList<QQuickItem *> controls(QQuickWindow *window) {
    QList<QQuickItem *> found;
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (isControl(item) && usable(item)) {
            found.append(item);
            // A text field's inner editor is the field itself.
            return;
        }
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    // With a panel open only its own subtree is walked, so the controls of the screen beneath are
    // neither checked for names nor expected to take focus.
    QQuickItem *panel = topPanel(window);
    walk(panel ? panel : window->contentItem());
    return found;
}

QString describe(const QQuickItem *item) {
    return QStringLiteral("%1 '%2' (%3)")
        .arg(QString::fromLatin1(item->metaObject()->className()), item->objectName(),
             item->property("text").toString());
}

// The name a screen reader hears: the one given, or a button's caption, which the controls
// hand on by themselves while a screen reader is there. A symbol ("‹", "▾") names nothing.
QString accessibleName(QQuickItem *item) {
    // Accessible is an attached type, so its name resolves only through the imports of the item's
    // own QML context. If it cannot be resolved the read gives an empty string and the caption is
    // tried next.
    const QString given =
        QQmlProperty(item, QStringLiteral("Accessible.name"), qmlContext(item)).read().toString();
    if (!given.trimmed().isEmpty())
        return given;
    if (item->inherits("QQuickAbstractButton")) {
        const QString caption = item->property("text").toString();
        // One letter or digit anywhere is enough: "Send" is accepted at its first character, while
        // "‹" runs through the loop and ends as an empty name, which fails the test.
        for (const QChar c : caption) {
            if (c.isLetterOrNumber())
                return caption;
        }
    }
    return {};
}
} // namespace
// Lets addColumn and QFETCH carry an Opener. The macro specialises a Qt template and has to stand
// at global scope, hence the unnamed namespace closed before it and opened again after.
Q_DECLARE_METATYPE(Opener)

namespace {
// The lists as a users reply and a tracking reply leave them: a chat in progress, one waiting,
// one transferred, two agents, a visitor on the site.
void fillLists() {
    // The replies go straight to the handlers, with no server involved. Callers read the lists
    // right after this returns.
    HttpRespHandlers().usersResultHandler(ReplyEntries::read(
        "<Users><Staff><User ID=\"1\">Lou</User><User ID=\"2\">Max</User></Staff>"
        "<Pending><User ID=\"7\">Ann</User></Pending><Online><User ID=\"9\">Bo</User></Online>"
        "<Transferred><User ID=\"5\">Di</User></Transferred></Users>",
        2));
    HttpRespHandlers().visitorsTrackingResultHandler(ReplyEntries::read(
        "<Visitors><Visitor ID=\"3\"><Name>Eve</Name><Active></Active><PageTitle>Prices"
        "</PageTitle><TimeOnPage>20</TimeOnPage><TimeOnSite>60</TimeOnSite></Visitor></Visitors>"));
}

// Tab 0 shows Bo (ID 9), tab 1 Ann (ID 7) and tab 2 Di (ID 5), so each tab has one entry whose
// controls can be checked.
void openSessions(ConvoloMobile *app, int tab) {
    fillLists();
    app->screenStack()->push(new SessionsView);
    qobject_cast<SessionsView *>(app->activeView())->setSelectedIndex(tab);
}

void openChat(ConvoloMobile *app) {
    fillLists();
    // The chat is opened for the first online entry, so fillLists() must have run before at(0) is
    // read.
    app->screenStack()->push(
        new ChatView, QVariantMap{{QStringLiteral("selectedUser"),
                                   QVariant::fromValue(app->onlineVisitorsXMLList()->at(0))}});
    // The please-wait panel is not what is looked at here.
    if (!QTest::qWaitFor([] { return harness::openPanels().isEmpty(); }, 6000))
        qWarning("the please-wait panel stayed open");
}

// Each instance is a plain function that fits an Opener. The view class and the chat are set
// before the callout opens; activeView() is the chat that openChat() has just pushed.
template <typename PanelView> void openOverChat(ConvoloMobile *app) {
    openChat(app);
    auto *host = new CustomCallout;
    host->setFirstViewClass<PanelView>();
    host->setChatView(app->activeView());
    host->openOverActiveScreen(true);
}
} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT

    using SignedIn = SignedInWindow;

    static void pressTab(QQuickWindow *window) { QTest::keyClick(window, Qt::Key_Tab); }

private slots:
    // Runs after every data row too. The window is a local of the test function, so it is already
    // gone when the singletons are reset.
    void cleanup() { TestEnv::resetSingletons(); }

    void everyControlReachedAndNamed_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<Opener>("open");
        QTest::newRow("sign-in") << false << Opener();
        QTest::newRow("dashboard") << true << Opener();
        // Only shown and enabled controls are collected, so the screen is given content first;
        // whatever it might hide while empty would otherwise go unchecked.
        QTest::newRow("quick replies") << true << Opener([](ConvoloMobile *app) {
            app->screenStack()->push(new QuickRepliesView);
            auto *view = qobject_cast<QuickRepliesView *>(app->activeView());
            view->replies()->add(QStringLiteral("Hello!"));
            view->replies()->add(QStringLiteral("One moment, please."));
            view->setDraftText(QStringLiteral("Thanks"));
        });
        QTest::newRow("message panel") << true << Opener([](ConvoloMobile *) {
            CustomCallout::show<InformationView>(QStringLiteral("Saved."), true);
        });
        QTest::newRow("sessions, in progress")
            << true << Opener([](ConvoloMobile *app) { openSessions(app, 0); });
        QTest::newRow("sessions, waiting")
            << true << Opener([](ConvoloMobile *app) { openSessions(app, 1); });
        QTest::newRow("sessions, transferred")
            << true << Opener([](ConvoloMobile *app) { openSessions(app, 2); });
        QTest::newRow("chat") << true << Opener(openChat);
        QTest::newRow("quick reply picker") << true << Opener([](ConvoloMobile *app) {
            // Stored before the chat and the picker open, so the reply is already there when the
            // picker appears.
            QuickRepliesStore().add(QStringLiteral("Hello!"));
            openChat(app);
            qobject_cast<ChatView *>(app->activeView())->quickRepliesBtnClickHandler();
        });
        QTest::newRow("push page panel") << true << Opener(openOverChat<PushPageView>);
        QTest::newRow("send link panel") << true << Opener(openOverChat<SendLinkView>);
        QTest::newRow("terminate panel")
            << true << Opener(openOverChat<TerminateChatConfirmationView>);
        QTest::newRow("transfer panel") << true << Opener([](ConvoloMobile *app) {
            openSessions(app, 0);
            auto *host = new CustomCallout;
            host->setFirstViewClass<TransferView>();
            app->setCustomCallOut(host);
            host->openOverActiveScreen(true);
        });
        QTest::newRow("visitors") << true << Opener([](ConvoloMobile *app) {
            fillLists();
            app->screenStack()->push(new VisitorsView);
        });
        QTest::newRow("visitor message panel") << true << Opener([](ConvoloMobile *app) {
            fillLists();
            app->screenStack()->push(new VisitorsView);
            auto *host = new CustomCallout;
            host->setFirstViewClass<SendMessagePageView>();
            host->openOverActiveScreen(true);
        });
        QTest::newRow("agents") << true << Opener([](ConvoloMobile *app) {
            fillLists();
            app->screenStack()->push(new AgentsView);
        });
        QTest::newRow("settings, refresh")
            << true
            << Opener([](ConvoloMobile *app) { app->screenStack()->push(new SettingsView); });
        QTest::newRow("settings, alert") << true << Opener([](ConvoloMobile *app) {
            app->screenStack()->push(new SettingsView);
            qobject_cast<SettingsView *>(app->activeView())->tabChangeHandler(1);
        });
        QTest::newRow("about") << true << Opener([](ConvoloMobile *app) {
            app->screenStack()->push(new AboutUsView);
        });
    }
    void everyControlReachedAndNamed() {
        QFETCH(bool, signedIn);
        QFETCH(Opener, open);
        SignedIn s;
        if (signedIn) {
            QVERIFY(s.start());
        } else {
            // This row stops short of signing in, so that the sign-in screen itself is on show.
            s.app = s.run.startFilledIn();
            QVERIFY(s.w.load());
        }
        // An empty Opener tests as false, and calling it would throw. The sign-in and dashboard
        // rows have nothing further to open.
        if (open)
            open(s.app);
        QVERIFY(s.w.settled());
        // usable() turns down items at opacity 0, so controls collected while a page is still
        // fading in could be missing from the list.
        QTest::qWait(400); // panels and pages finish appearing
        QQuickWindow *window = s.w.window;
        window->requestActivate();
        // Until the window has the focus none of its items holds active focus, and the Tab loop
        // would have nothing to record.
        QTRY_COMPARE(QGuiApplication::focusWindow(), window);
        const QList<QQuickItem *> all = controls(window);
        // With an empty list both checks below would pass without looking at anything.
        QVERIFY(!all.isEmpty());
        for (QQuickItem *item : all)
            QVERIFY2(!accessibleName(item).trimmed().isEmpty(),
                     qPrintable(QStringLiteral("no accessible name: ") + describe(item)));

        QSet<QQuickItem *> reached;
        // Focus may start anywhere and may stop on items outside the list, so there are far more
        // presses than controls: 5 controls give 19.
        for (int i = 0; i < all.size() * 3 + 4; ++i) {
            pressTab(window);
            if (QQuickItem *focus = window->activeFocusItem()) {
                for (QQuickItem *c : all) {
                    // The focus may sit on an inner item, such as the editor inside a spin box;
                    // that counts as reaching the control around it.
                    if (c == focus || c->isAncestorOf(focus))
                        reached.insert(c);
                }
            }
        }
        for (QQuickItem *item : all)
            QVERIFY2(reached.contains(item),
                     qPrintable(QStringLiteral("not reached with Tab: ") + describe(item)));
    }

    // Enter on the focused button presses it; Escape goes back.
    void enterPressesEscapeGoesBack() {
        SignedIn s;
        QVERIFY(s.start());
        QQuickWindow *window = s.w.window;
        window->requestActivate();
        QTRY_COMPARE(QGuiApplication::focusWindow(), window);
        QQuickItem *sessions = s.w.findItem(QStringLiteral("sessionsBtn"));
        QVERIFY(sessions);
        for (int i = 0; i < 20 && window->activeFocusItem() != sessions; ++i)
            pressTab(window);
        // The loop also ends after 20 presses, so this makes sure that Return goes to the intended
        // button.
        QCOMPARE(window->activeFocusItem(), sessions);

        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(qobject_cast<SessionsView *>(s.app->activeView()));
        QVERIFY(s.w.settled());
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(qobject_cast<DashboardView *>(s.app->activeView()));
        // A depth of 1 shows that Escape took the sessions screen off the stack and did not put a
        // second dashboard on top.
        QCOMPARE(s.app->screenStack()->depth(), 1);
    }

    // With a panel open, Escape is the panel's way out and leaves the screen as it is; a panel
    // without a way out (please wait) stays.
    void escapeClosesThePanelFirst() {
        SignedIn s;
        QVERIFY(s.start());
        QQuickWindow *window = s.w.window;
        window->requestActivate();
        QTRY_COMPARE(QGuiApplication::focusWindow(), window);
        // Gives Escape a screen to go back from: if the key got past the panel, the dashboard
        // would become active and the checks below would fail.
        s.app->screenStack()->push(new QuickRepliesView);
        QVERIFY(s.w.settled());
        CustomCallout::show<InformationView>(QStringLiteral("Saved."), true);
        // Without this, the wait for no open panels could succeed because none had ever opened.
        QCOMPARE(openPanels().size(), 1);

        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(openPanels().isEmpty());
        QVERIFY(qobject_cast<QuickRepliesView *>(s.app->activeView()));

        // A QPointer turns null if the callout is deleted, so the check below fails cleanly
        // instead of reading a dead object.
        QPointer<CustomCallout> wait =
            CustomCallout::show<AutoHideView>(QStringLiteral("Please wait"), true);
        QTest::keyClick(window, Qt::Key_Escape);
        // Nothing is expected to happen, so there is no condition to wait for; the fixed pause
        // gives a wrongly accepted Escape time to show.
        QTest::qWait(100);
        QVERIFY(wait && wait->isOpen());
        QVERIFY(qobject_cast<QuickRepliesView *>(s.app->activeView()));
        wait->close();

        // Sent straight after close(), so the closed panel must no longer hold the keyboard: this
        // Escape has to reach the screen.
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(qobject_cast<DashboardView *>(s.app->activeView()));
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard_keyring.moc"
