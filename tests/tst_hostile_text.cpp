/*
 * Feeds one set of awkward strings through the login, user, visitor and chat replies of a local
 * recording server and inspects the Qt Quick scene that results. Before each test, init builds the
 * payloads, the replies made from them and the window; a test that needs data then calls signIn,
 * which works the sign-in screen and waits for the lists. The reply builders and the checks both
 * read m_payloads, so one index ties together an id, a tag and the expected text. The checks look
 * at the items' own properties, at the chat model and at the requests the server recorded.
 */
#include "ChatTimer.h"
#include "ChatView.h"
#include "ChatViewHistory.h"
#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "DBManager.h"
#include "DashboardView.h"
#include "FakeCredentialStore.h"
#include "HttpReqHandler.h"
#include "Platform.h"
#include "RecordingServer.h"
#include "RefusingNetworkAccess.h"
#include "ScreenStack.h"
#include "ScreenWindow.h"
#include "SessionsView.h"
#include "SignInView.h"
#include "TestEnv.h"
#include "UserSettings.h"
#include "XMLList.h"

#include <QNetworkAccessManager>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

// When the QML module is linked statically, this reference is what keeps its plugin in the
// program; without it the linker may drop the plugin and the module's types cannot be imported.
Q_IMPORT_QML_PLUGIN(ConvoloPlugin)

namespace {

// Text strangers type, and text a broken or hostile server sends. Each carries a tag (§n§) so
// the test finds every item that shows text from outside.
QStringList payloads(const QString &server) {
    // The server address is put straight in front of "hostile/", so a link or image that was
    // followed would aim at the server that records requests. The position in this list is the
    // payload's number everywhere else: the 13 entries get tags 0 to 12, well clear of the 99 used
    // for the link message.
    return {
        QStringLiteral("<b>bold</b> and <i>italic</i>"),
        QStringLiteral("<a href=\"%1hostile/link\">click me</a>").arg(server),
        QStringLiteral("<img src=\"%1hostile/img.png\" width=\"4000\" height=\"4000\">")
            .arg(server),
        QStringLiteral("<font size=\"7\" color=\"red\">HUGE</font>"),
        QStringLiteral("<style>*{font-size:300px}</style>styled"),
        QStringLiteral("W").repeated(1500),
        QStringLiteral("\u202Eright-to-left override\u202C \u200Fmark\u200F "
                       "\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627"),
        QStringLiteral("\U0001F600\U0001F44D\U0001F3FD\U0001F1E7\U0001F1F7"
                       "\U0001F468\u200D\U0001F469\u200D\U0001F467"),
        QStringLiteral("Z") + QStringLiteral("\u0336\u0337\u0338").repeated(30) +
            QStringLiteral("algo"),
        QStringLiteral("<script>alert(1)</script>"),
        QStringLiteral("&lt;b&gt; &amp;amp;"),
        QStringLiteral("first line\nsecond line\n\n\nfifth line"),
        QStringLiteral("many\n").repeated(200) + QStringLiteral("lines"),
    };
}

// The visible part of a link message: what follows the anchor's opening tag.
const QString kLinkText = QStringLiteral("1 < 2 & \"quoted\" <u");

// The number is filled in before the payload is appended, so a percent sign in the payload is
// never read as a placeholder. Payload 3 becomes §3§ followed by its font markup.
QString tagged(int i, const QString &payload) {
    return QStringLiteral("\u00a7%1\u00a7").arg(i) + payload;
}

// Makes text fit for both XML elements and attributes, so that parsing gives back exactly what
// went in: a payload that already reads &lt; is sent as &amp;lt; and arrives as &lt; again.
// Newlines become character references because a parser turns a bare newline in an attribute into
// a space. That replacement has to come second, or its own ampersand would be escaped too.
QByteArray escaped(const QString &text) {
    QString out = text.toHtmlEscaped();
    out.replace(QLatin1Char('\n'), QStringLiteral("&#10;"));
    return out.toUtf8();
}

} // namespace

// Markup, enormous words, right-to-left marks, emoji and combining marks from the server and
// from visitors, in the real window: shown literally, as plain text, inside the window, and
// never a request beyond the protocol's.
class TestHostileText : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Has to exist before the payloads are made, since they contain its address.
    std::unique_ptr<RecordingServer> m_server;
    // Owned by the fixture: made in init, handed to HttpReqHandler, and deleted in cleanup once
    // the handler has let go of it.
    QNetworkAccessManager *m_manager = nullptr;
    std::unique_ptr<ScreenWindow> m_window;
    QStringList m_payloads;
    // The refusal counter is static and runs on from test to test, so checks compare against this
    // starting value and not against zero.
    int m_refusedBefore = 0;

    QString payloadText(int i) const { return tagged(i, m_payloads.at(i)); }

    // Builds all four user lists from the same payloads, each with its own id range: payload 4 is
    // agent 104, pending user 204, online user 304 and transferred user 404. The ranges stay apart
    // as long as there are at most 100 payloads. The language element holds the payload without a
    // tag, so an item showing only the language is passed over by the text check but still
    // measured by the width check.
    QByteArray usersReply() const {
        QByteArray staff, pending, online, transferred;
        for (int i = 0; i < m_payloads.size(); ++i) {
            const QByteArray text = escaped(payloadText(i));
            staff += "<User ID=\"" + QByteArray::number(100 + i) + "\">" + text + "</User>";
            pending += "<User ID=\"" + QByteArray::number(200 + i) + "\" id_service=\"1\">" + text +
                       "</User>";
            online += "<User ID=\"" + QByteArray::number(300 + i) + "\" id_service=\"1\">" + text +
                      "<language>" + escaped(m_payloads.at(i)) + "</language></User>";
            transferred += "<User ID=\"" + QByteArray::number(400 + i) + "\" id_service=\"1\">" +
                           text + "</User>";
        }
        return "<Users><Staff>" + staff + "</Staff><Pending>" + pending + "</Pending><Online>" +
               online + "</Online><Transferred>" + transferred + "</Transferred></Users>";
    }
    // The payload sits in the page title, so the title is what the visitors screen must show
    // unchanged. Ids go on from 500, after the ranges used for users.
    QByteArray visitorsReply() const {
        QByteArray out = "<Visitors>";
        for (int i = 0; i < m_payloads.size(); ++i)
            out += "<Visitor ID=\"" + QByteArray::number(500 + i) +
                   "\" Active=\"\"><TimeOnPage>75</TimeOnPage><TimeOnSite>3661</TimeOnSite>"
                   "<CurrentPageTitle>" +
                   escaped(payloadText(i)) + "</CurrentPageTitle></Visitor>";
        return out + "</Visitors>";
    }
    // Addressed to user 300, the first online visitor, whose chat the tests open. Sender names are
    // tagged as well, which puts them under the same plain-text check as the messages. The closing
    // link is escaped as a whole, so after parsing the message text is the anchor markup itself
    // and not a nested XML element.
    QByteArray chatReply() const {
        QByteArray out = "<Messages User=\"300\" ID=\"99\">";
        for (int i = 0; i < m_payloads.size(); ++i)
            out += "<Message Username=\"" + escaped(tagged(i, QStringLiteral("name"))) +
                   "\" messageType=\"1\">" + escaped(payloadText(i)) + "</Message>";
        // A link whose visible part is itself markup.
        out += "<Message Username=\"Visitor\" messageType=\"6\">" +
               escaped(QStringLiteral("<a href=\"javascript:alert(1)\" target=\"blank\">") +
                       tagged(99, kLinkText) + QStringLiteral("</a>")) +
               "</Message>";
        return out + "</Messages>";
    }

    // Every visible item of the scene, panels included.
    QList<QQuickItem *> visibleItems() const {
        QList<QQuickItem *> out;
        // A std::function, because the lambda has to call itself. Returning early at a hidden or
        // fully transparent item drops everything below it too, which is right because children of
        // such an item are not drawn either.
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item || !item->isVisible() || item->opacity() <= 0)
                return;
            out << item;
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(m_window->window()->contentItem());
        return out;
    }
    // Compares by class name because these Qt Quick classes are not in the public headers. The
    // inherits call looks through the whole class chain, which matters for items declared in QML,
    // whose own class name may be a generated one.
    static bool isText(const QQuickItem *item) {
        const char *cls = item->metaObject()->className();
        return item->inherits("QQuickText") || item->inherits("QQuickTextEdit") ||
               item->inherits("QQuickTextInput") || qstrcmp(cls, "QQuickText") == 0;
    }
    // The part of an item that is drawn, in scene coordinates: its box widened to what its text
    // takes, cut by every ancestor that clips.
    static QRectF drawnRect(QQuickItem *item) {
        QRectF local(0, 0, item->width(), item->height());
        // Text can run past the item's own width, so the box is widened to padding plus content:
        // an item 100 wide with left padding 8 and content 180 counts as 188. An item that clips
        // cuts its own text, so its box is left alone.
        if (isText(item) && !item->clip()) {
            const qreal content = item->property("contentWidth").toReal();
            const qreal left = item->property("leftPadding").toReal();
            local.setWidth(qMax(local.width(), left + content));
        }
        QRectF rect = item->mapRectToScene(local);
        // Goes all the way up because any clipping ancestor can cut the item, not just the
        // nearest. Those 188 inside a clipping parent 120 wide with the same left edge come out as
        // 120. An item scrolled fully out of a clipping view ends up with an empty rectangle,
        // which the caller skips.
        for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
            if (up->clip())
                rect &= up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
        }
        return rect;
    }

    // Signs in through the sign-in screen against the hostile server and waits for the lists.
    void signIn() {
        // Relies on init having started the app, so that the sign-in screen is the active view
        // with the account already in the settings.
        auto *signIn = qobject_cast<SignInView *>(ConvoloMobile::instance()->activeView());
        QVERIFY(signIn);
        signIn->signInBtnClickHandler();
        QTRY_VERIFY(qobject_cast<DashboardView *>(ConvoloMobile::instance()->activeView()));
        ConvoloMobile *app = ConvoloMobile::instance();
        // The dashboard can be up before the lists have arrived, so each is waited for. Later
        // steps take the first online visitor without checking for an empty list.
        QTRY_COMPARE(app->agentsXMLList()->count(), m_payloads.size());
        QTRY_COMPARE(app->visitorsXMLList()->count(), m_payloads.size());
        QTRY_COMPARE(app->onlineVisitorsXMLList()->count(), m_payloads.size());
    }

private slots:
    void init() {
        TestEnv::resetSingletons();
        m_dir = std::make_unique<QTemporaryDir>();
        // The temporary directory and the fake credential store are put in place before the
        // account settings below are written and before the app starts.
        DBManager::getInstance()->setDatabaseDirectory(m_dir->path());
        DBManager::getInstance()->setCredentialStore(std::make_shared<FakeCredentialStore>());
        m_manager = new QNetworkAccessManager;
        HttpReqHandler::setNetworkAccessManager(m_manager);
        m_server = std::make_unique<RecordingServer>();
        // The order here is fixed: the server gives the address for the payloads, and the replies
        // below are built from the payloads.
        m_payloads = payloads(m_server->url());

        // A default reply answers every request to its script with the same text, however often
        // the app polls; queued replies, as in charactersXmlCannotCarry, are used ahead of it. The
        // login name is payload 0, carried in an attribute.
        m_server->setDefaultReply(QStringLiteral("login.php"),
                                  RecordingServer::Reply::xml("<Login ID=\"7\" Name=\"" +
                                                              escaped(payloadText(0)) + "\"/>"));
        m_server->setDefaultReply(QStringLiteral("users.php"),
                                  RecordingServer::Reply::xml(usersReply()));
        m_server->setDefaultReply(QStringLiteral("visitors.php"),
                                  RecordingServer::Reply::xml(visitorsReply()));
        m_server->setDefaultReply(QStringLiteral("chat.php"),
                                  RecordingServer::Reply::xml(chatReply()));

        UserSettings *s = ConvoloManager::userSettings();
        s->setServerURL(m_server->url());
        s->setServerPath(QStringLiteral("chat/"));
        s->setAccountName(QStringLiteral("acme"));
        s->setUsername(QStringLiteral("ann"));
        s->setPassword(QStringLiteral("secret"));
        s->setUserTimerInterval(1000);
        s->setVisitorTrackingTimerInterval(1000);
        s->setChatTimerInterval(1000);

        ConvoloMobile *app = ConvoloMobile::instance();
        app->setPlatform(Platform{});
        app->start();
        m_window = std::make_unique<ScreenWindow>();
        QVERIFY(m_window->load());
        // Tall enough for every row to be made; as narrow as a phone.
        m_window->window()->resize(400, 2600);
        // Read last, so that refusals during loading are not charged to the test.
        m_refusedBefore = RefusingNetworkAccessManager::refusedCount();
    }
    // Takes things down from the user to the used. The window goes first, while the app objects
    // its items show still exist; the singletons go next, while the server and the network manager
    // are still there. HttpReqHandler is cleared before the manager is deleted, so it never holds
    // a dangling pointer.
    void cleanup() {
        m_window.reset();
        TestEnv::resetSingletons();
        m_server.reset();
        HttpReqHandler::setNetworkAccessManager(nullptr);
        delete m_manager;
        m_manager = nullptr;
    }

    // Each row runs the test once, with its own init and cleanup. The screen string both chooses
    // the branch in the test and ends up in the name of the saved picture.
    void shownLiterallyInsideTheWindow_data() {
        QTest::addColumn<QString>("screen");
        QTest::newRow("visitors") << "visitors";
        QTest::newRow("agents") << "agents";
        QTest::newRow("sessions in progress") << "online";
        QTest::newRow("sessions waiting") << "waiting";
        QTest::newRow("sessions transferred") << "transferred";
        QTest::newRow("chat") << "chat";
    }
    // Opens one screen with every list filled, then checks three things in turn: each payload is
    // present and shown as plain text, no visible item passes the left or right edge, and the
    // server saw nothing but the app's own requests.
    void shownLiterallyInsideTheWindow() {
        QFETCH(QString, screen);
        signIn();
        ConvoloMobile *app = ConvoloMobile::instance();
        auto *dashboard = qobject_cast<DashboardView *>(app->activeView());
        QList<int> expected;
        for (int i = 0; i < m_payloads.size(); ++i)
            expected << i;
        if (screen == QLatin1String("visitors")) {
            dashboard->visitorsBtnClickHandler();
        } else if (screen == QLatin1String("agents")) {
            dashboard->agentsBtnClickHandler();
        } else if (screen == QLatin1String("chat")) {
            // The first online visitor has id 300, the user that the chat reply is addressed to.
            app->screenStack()->push(
                new ChatView,
                QVariantMap{{QStringLiteral("selectedUser"),
                             QVariant::fromValue(app->onlineVisitorsXMLList()->at(0))}});
            auto *chat = qobject_cast<ChatView *>(app->activeView());
            QVERIFY(chat);
            QTRY_VERIFY_WITH_TIMEOUT(chat->chatHistory()->count() >= m_payloads.size(), 10000);
            // Only the chat reply holds the link message, so tag 99 is expected on this screen
            // alone.
            expected << 99;
        } else {
            dashboard->sessionsBtnClickHandler();
            auto *sessions = qobject_cast<SessionsView *>(app->activeView());
            QVERIFY(sessions);
            sessions->setSelectedIndex(screen == QLatin1String("online")    ? 0
                                       : screen == QLatin1String("waiting") ? 1
                                                                            : 2);
        }
        QVERIFY(m_window->settle());
        QTest::qWait(300);

        // Every text from outside appears whole, as plain text.
        QStringList shown;
        for (QQuickItem *item : visibleItems()) {
            if (!isText(item))
                continue;
            const QString text = item->property("text").toString();
            if (!text.contains(QChar(0xa7)))
                continue;
            shown << text;
            // A text that elides is one line: a name of many lines must not stretch its row.
            if (item->property("elide").toInt() != 0) // Text.ElideNone
                QVERIFY2(item->property("lineCount").toInt() <= 1,
                         qPrintable(QStringLiteral("%1 \"%2\" takes %3 lines")
                                        .arg(item->objectName(), text.left(30).simplified())
                                        .arg(item->property("lineCount").toInt())));
            // An item without a textFormat property, such as a single-line input, reads as 0 here
            // and passes, which is correct because it cannot show rich text.
            QVERIFY2(item->property("textFormat").toInt() == 0, // Text.PlainText
                     qPrintable(QStringLiteral("%1 shows \"%2\" as format %3")
                                    .arg(QString::fromLatin1(item->metaObject()->className()),
                                         text.left(60))
                                    .arg(item->property("textFormat").toInt())));
        }
        // The chat history is longer than the window: lines scrolled away are in its model, and
        // every line it shows goes through the same plain-text row.
        QString all = shown.join(QLatin1Char('\n'));
        if (auto *chat = qobject_cast<ChatView *>(app->activeView()))
            all += chat->chatHistory()->text();
        for (const int i : expected) {
            // For the link only the visible part is looked for, since the tag sits inside the
            // anchor and not in front of it.
            const QString want = i == 99 ? tagged(99, kLinkText) : payloadText(i);
            QVERIFY2(all.contains(want),
                     qPrintable(QStringLiteral("not shown as it is: %1").arg(want.left(60))));
        }

        // Nothing is drawn outside the window, and no row is wider than it.
        const qreal width = m_window->window()->width();
        for (QQuickItem *item : visibleItems()) {
            const QRectF drawn = drawnRect(item);
            if (drawn.isEmpty())
                continue;
            // Half a pixel is allowed on both sides for fractional positions: in the window 400
            // wide an item may reach from -0.5 to 400.5.
            QVERIFY2(drawn.left() >= -0.5 && drawn.right() <= width + 0.5,
                     qPrintable(QStringLiteral("%1 \"%2\" is drawn from %3 to %4 of %5")
                                    .arg(QString::fromLatin1(item->metaObject()->className()),
                                         item->objectName().isEmpty()
                                             ? item->property("text").toString().left(40)
                                             : item->objectName())
                                    .arg(drawn.left())
                                    .arg(drawn.right())
                                    .arg(width)));
        }

        // Only the protocol went out: nothing fetched for an image, a link or a style.
        QTest::qWait(500);
        // Paths start with /chat/ because init sets the server path to chat/. A fetched payload
        // image would show up as a path with hostile/ in it and fail.
        for (const auto &request : m_server->requests()) {
            QVERIFY2(RecordingServer::scripts().contains(request.script) &&
                         request.path.startsWith(QLatin1String("/chat/services/")),
                     qPrintable(request.path));
            QCOMPARE(request.method, QByteArray("POST"));
        }
        // A refused fetch never reaches the server, so the recorded requests alone would not
        // reveal it; the counter has to be unchanged as well.
        QCOMPARE(RefusingNetworkAccessManager::refusedCount(), m_refusedBefore);
        const QString picture = m_window->savePicture(QStringLiteral("hostile-") + screen);
        qInfo("%s: %d texts from outside shown as plain text inside %g px; %d requests, all "
              "to the six scripts; picture %s",
              qPrintable(screen), int(shown.size()), width, int(m_server->requests().size()),
              qPrintable(picture));
    }

    // Whatever the screens are given, the engine itself fetches nothing: an image from the
    // server is refused before any connection is made.
    void engineFetchesNothing() {
        // Uses the window's own engine, so the probe image goes through the same network access as
        // the real screens. This test does not sign in, which is why the server must have seen no
        // request at all.
        QQmlComponent component(m_window->engine());
        component.setData("import QtQuick\nImage { source: \"" + m_server->url().toUtf8() +
                              "hostile/probe.png\" }",
                          QUrl(QStringLiteral("qrc:/probe.qml")));
        std::unique_ptr<QObject> image(component.create());
        QVERIFY2(image, qPrintable(component.errorString()));
        QTRY_COMPARE(image->property("status").toInt(), 3); // Image.Error
        // The higher count proves that the image did try to load and was turned away, rather than
        // failing for some other reason.
        QVERIFY(RefusingNetworkAccessManager::refusedCount() > m_refusedBefore);
        QTest::qWait(200);
        QCOMPARE(m_server->requests().size(), 0);
    }

    // Characters XML cannot carry end the reply that holds them as a fault: the chat screen
    // keeps what it shows and the next sound reply is shown.
    void charactersXmlCannotCarry_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("NUL as a reference") << QByteArray("a&#0;b");
        // The length is given because a QByteArray made from a plain C string would stop at the
        // NUL and hold only "a".
        QTest::newRow("NUL byte") << QByteArray("a\0b", 3);
        QTest::newRow("control byte") << QByteArray("a\x01b");
        // Here and in the next row the bytes sent are plain ASCII; the fault only appears when the
        // parser resolves the reference to a code point that XML 1.0 excludes.
        QTest::newRow("non-character") << QByteArray("a&#xFFFE;b");
        QTest::newRow("lone surrogate") << QByteArray("a&#xD800;b");
    }
    void charactersXmlCannotCarry() {
        QFETCH(QByteArray, message);
        signIn();
        ConvoloMobile *app = ConvoloMobile::instance();
        // Only the screen's own polls take the replies queued below: the background polls stop,
        // and those still under way arrive first.
        for (ChatTimer *timer : app->chatTimersDictionary())
            timer->stopTimer();
        // Waits until no chat request has come in for 300 ms. Starting at -1 forces at least one
        // round: with counts of 4, 5 and 5 it waits twice and then stops.
        int arrived = -1;
        while (arrived != m_server->requestCount(QStringLiteral("chat.php"))) {
            arrived = m_server->requestCount(QStringLiteral("chat.php"));
            QTest::qWait(300);
        }
        // The order of these two matters: the broken reply must be taken by the screen's first
        // poll and the sound one by its second.
        m_server->queueReply(
            QStringLiteral("chat.php"),
            RecordingServer::Reply::xml("<Messages User=\"300\" ID=\"5\"><Message Username=\"V\">" +
                                        message + "</Message></Messages>"));
        m_server->queueReply(
            QStringLiteral("chat.php"),
            RecordingServer::Reply::xml("<Messages User=\"300\" ID=\"6\"><Message Username=\"V\">"
                                        "after</Message></Messages>"));
        // The screen makes a timer of its own, at the settings' interval.
        delete app->chatTimersDictionary().take(300);
        // Counted before the screen is pushed, so that its very first poll is included in the
        // difference checked below.
        const int before = m_server->requestCount(QStringLiteral("chat.php"));
        app->screenStack()->push(
            new ChatView, QVariantMap{{QStringLiteral("selectedUser"),
                                       QVariant::fromValue(app->onlineVisitorsXMLList()->at(0))}});
        auto *chat = qobject_cast<ChatView *>(app->activeView());
        QVERIFY(chat);
        QTRY_VERIFY_WITH_TIMEOUT(!chat->chatHistory()->lines().isEmpty(), 10000);
        // The sound message being the first line shows that nothing of the broken reply got in,
        // not even the "a" before the bad character. Later polls get the default reply, which can
        // only add lines after it.
        QCOMPARE(chat->chatHistory()->lines().first(), QStringLiteral("V : after\n"));
        // One poll for the broken reply and one for the sound one: from 5 requests before, there
        // must be at least 7.
        QVERIFY(m_server->requestCount(QStringLiteral("chat.php")) >= before + 2);
        // A faulty reply must not end polling, or the chat would stay silent from then on.
        QVERIFY(chat->chatTimer()->isRunning());
    }
};

// Supplies main and the event loop that the waits need. The class is defined in this source file,
// so its moc output has to be included after it.
QTEST_MAIN(TestHostileText)
#include "tst_hostile_text.moc"
