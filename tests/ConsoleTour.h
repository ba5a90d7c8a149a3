/*
 * Starts the console against a local recording server with canned XML replies, signs it in, and
 * opens any screen or panel by a short name. The call order is start(), show() for the sign-in
 * places, signIn(), then for each further place home() and show(), and at the end stop(). The
 * replies, the settings and the waits depend on one another: names and IDs in one reply recur in
 * others, and show() waits for as many chat lines as chatReply() holds. Most places are opened by
 * calling the views' own handlers, so the tour follows the same code as a button press.
 */
#pragma once

// Every screen and panel of the console, reached in the real window against the recording
// server: a signed-in operator with visitors, agents, chats in all three lists and a chat whose
// history holds the visitor's, the operator's and a colleague's lines, a pushed page and a link.
// The contrast, accessibility and picture tests walk the same places.

#include "AboutUsView.h"
#include "AgentsView.h"
#include "ChatView.h"
#include "ChatViewHistory.h"
#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "CustomCallout.h"
#include "DBManager.h"
#include "DashboardView.h"
#include "FakeCredentialStore.h"
#include "HttpReqHandler.h"
#include "MessageViews.h"
#include "Platform.h"
#include "PushPageView.h"
#include "QuickReplyPickerView.h"
#include "RecordingServer.h"
#include "ScreenStack.h"
#include "ScreenWindow.h"
#include "SendLinkView.h"
#include "SendMessagePageView.h"
#include "SessionsView.h"
#include "SettingsCommonView.h"
#include "SettingsView.h"
#include "SignInView.h"
#include "TerminateChatConfirmationView.h"
#include "TestEnv.h"
#include "TransferView.h"
#include "UserSettings.h"
#include "VisitorsView.h"
#include "XMLList.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Owns everything one run needs. The caller must finish with stop(), since no destructor here
// takes the network manager back from HttpReqHandler.
class ConsoleTour {
public:
    // The places, in an order that can be walked from one run.
    static QStringList places() {
        // The sign-in names come first because the later ones need the dashboard and filled lists.
        // "empty-lists" comes last because its caller changes the server's replies. A name added
        // here needs a branch in show().
        return {QStringLiteral("signin"),
                QStringLiteral("signin-missing"),
                QStringLiteral("signin-later"),
                QStringLiteral("dashboard"),
                QStringLiteral("status-menu"),
                QStringLiteral("visitors"),
                QStringLiteral("visitors-message"),
                QStringLiteral("visitors-invited"),
                QStringLiteral("agents"),
                QStringLiteral("sessions-online"),
                QStringLiteral("sessions-waiting"),
                QStringLiteral("sessions-transferred"),
                QStringLiteral("transfer"),
                QStringLiteral("chat"),
                QStringLiteral("chat-wait"),
                QStringLiteral("chat-push"),
                QStringLiteral("chat-link"),
                QStringLiteral("chat-terminate"),
                QStringLiteral("chat-quick-replies"),
                QStringLiteral("settings-refresh"),
                QStringLiteral("settings-alert"),
                QStringLiteral("quick-replies"),
                QStringLiteral("about"),
                QStringLiteral("empty-lists")};
    }

    // The sections and IDs tie in with the other replies. Staff 7 is the operator that login.php
    // signs in, and Online 301, first in its section, is the visitor whose chat chatReply()
    // returns. Keep 301 first, because show() opens the chat of the online list's first entry.
    static QByteArray usersReply(bool empty = false) {
        if (empty)
            return "<Users><Staff></Staff><Pending></Pending><Online></Online>"
                   "<Transferred></Transferred></Users>";
        return "<Users><Staff><User ID=\"7\">Ann Operator</User><User ID=\"8\">Carla Reyes</User>"
               "<User ID=\"9\">Bruno Silva</User></Staff>"
               "<Pending><User ID=\"201\" id_service=\"1\">Dana</User>"
               "<User ID=\"202\" id_service=\"1\">Eli</User></Pending>"
               "<Online><User ID=\"301\" id_service=\"1\">Carla<language>sp</language>"
               "<newMsgArrived>true</newMsgArrived></User>"
               "<User ID=\"302\" id_service=\"1\">Frank</User></Online>"
               "<Transferred><User ID=\"401\" id_service=\"1\">Gina</User></Transferred></Users>";
    }
    // Each visitor has a different Active value (empty, 0, 3, -1, -2), so one list shows how the
    // screen treats all five. show() selects index 2, so the filled reply needs at least three
    // visitors.
    static QByteArray visitorsReply(bool empty = false) {
        if (empty)
            return "<Visitors></Visitors>";
        return "<Visitors>"
               "<Visitor ID=\"1001\" Active=\"\"><TimeOnPage>75</TimeOnPage>"
               "<TimeOnSite>3661</TimeOnSite><CurrentPageTitle>Road bikes</CurrentPageTitle>"
               "</Visitor>"
               "<Visitor ID=\"1002\" Active=\"0\"><TimeOnPage>12</TimeOnPage>"
               "<TimeOnSite>300</TimeOnSite><CurrentPageTitle>Checkout</CurrentPageTitle>"
               "</Visitor>"
               "<Visitor ID=\"1003\" Active=\"3\"><TimeOnPage>5</TimeOnPage>"
               "<TimeOnSite>80</TimeOnSite><CurrentPageTitle>Helmets</CurrentPageTitle></Visitor>"
               "<Visitor ID=\"1004\" Active=\"-1\"><TimeOnPage>1</TimeOnPage>"
               "<TimeOnSite>20</TimeOnSite><CurrentPageTitle>Contact</CurrentPageTitle></Visitor>"
               "<Visitor ID=\"1005\" Active=\"-2\"><TimeOnPage>9</TimeOnPage>"
               "<TimeOnSite>99</TimeOnSite><CurrentPageTitle>Repairs</CurrentPageTitle></Visitor>"
               "</Visitors>";
    }
    // Seven lines: two from Carla, three from Ann Operator, one from Bruno Silva and a last one
    // from Carla. show() waits for seven, so change both together. Type 4 carries a bare address
    // and type 6 a whole anchor. The anchor's angle brackets are escaped so that the XML parser
    // yields it as text and not as a child element.
    static QByteArray chatReply() {
        return "<Messages User=\"301\" ID=\"12\">"
               "<Message Username=\"Carla\" messageType=\"1\">Hello, is the blue bike in stock?"
               "</Message>"
               "<Message Username=\"Carla\" messageType=\"1\">The 54 cm one.</Message>"
               "<Message Username=\"Ann Operator\" messageType=\"1\">Let me check for you."
               "</Message>"
               "<Message Username=\"Ann Operator\" messageType=\"4\">"
               "https://shop.example/bikes/blue-54</Message>"
               "<Message Username=\"Ann Operator\" messageType=\"6\">"
               "&lt;a href=\"https://shop.example/sizes\" target=\"blank\"&gt;Size guide&lt;/a&gt;"
               "</Message>"
               "<Message Username=\"Bruno Silva\" messageType=\"1\">I can take over if needed."
               "</Message>"
               "<Message Username=\"Carla\" messageType=\"1\">Thanks!</Message>"
               "</Messages>";
    }

    // A fresh run signed in against `server`, the window loaded. `empty` gives lists with
    // nothing in them.
    bool start(int width = 400, int height = 720) {
        // Clears what an earlier run left before anything below asks for an instance, so the
        // settings and the application object are made anew for this run.
        TestEnv::resetSingletons();
        m_dir = std::make_unique<QTemporaryDir>();
        // Has to come before the settings are fetched below, so that they belong to the temporary
        // folder and not to the user's own store.
        DBManager::getInstance()->setDatabaseDirectory(m_dir->path());
        DBManager::getInstance()->setCredentialStore(std::make_shared<FakeCredentialStore>());
        m_manager = std::make_unique<QNetworkAccessManager>();
        HttpReqHandler::setNetworkAccessManager(m_manager.get());
        m_server = std::make_unique<RecordingServer>();
        // The ID and name match Staff 7 in usersReply() and the author of the operator's lines in
        // chatReply().
        m_server->setDefaultReply(QStringLiteral("login.php"),
                                  RecordingServer::Reply::xml("<Login ID=\"7\" Name=\"Ann "
                                                              "Operator\"/>"));
        // Needs m_server to exist. The lists start filled because signIn() waits for entries in
        // them.
        setLists(false);
        m_server->setDefaultReply(QStringLiteral("chat.php"),
                                  RecordingServer::Reply::xml(chatReply()));
        m_server->setDefaultReply(QStringLiteral("send.php"), RecordingServer::Reply::xml("<ok/>"));
        m_server->setDefaultReply(QStringLiteral("session.php"),
                                  RecordingServer::Reply::xml("<ok/>"));

        // Every sign-in value is filled in before the application starts, so signIn() can press
        // the button without typing anything. The server URL comes from the recording server,
        // which must therefore be created first.
        UserSettings *s = ConvoloManager::userSettings();
        s->setServerURL(m_server->url());
        s->setServerPath(QStringLiteral("chat/"));
        s->setAccountName(QStringLiteral("acme"));
        s->setUsername(QStringLiteral("ann"));
        s->setPassword(QStringLiteral("secret"));
        // Large intervals keep repeat polls rare while the places are walked.
        s->setUserTimerInterval(60000);
        s->setVisitorTrackingTimerInterval(60000);
        s->setChatTimerInterval(60000);

        ConvoloMobile *app = ConvoloMobile::instance();
        app->setPlatform(Platform{});
        app->start();
        m_window = std::make_unique<ScreenWindow>();
        // A false result leaves the run half built; stop() can still take it down.
        if (!m_window->load())
            return false;
        m_window->window()->resize(width, height);
        return true;
    }
    // The order matters. The window goes first because its destructor reaches the resource manager
    // through ConvoloMobile. The singletons go next, while the server and network manager still
    // exist. HttpReqHandler holds a plain pointer, so it is cleared before the manager is deleted.
    // The temporary folder stays until the next start() or the end of the tour.
    void stop() {
        m_window.reset();
        TestEnv::resetSingletons();
        m_server.reset();
        HttpReqHandler::setNetworkAccessManager(nullptr);
        m_manager.reset();
    }

    // Changes only what the server will answer. Lists already on screen keep their entries until
    // users.php and visitors.php are requested again. Call it after start(), which creates the
    // server.
    void setLists(bool empty) {
        m_server->setDefaultReply(QStringLiteral("users.php"),
                                  RecordingServer::Reply::xml(usersReply(empty)));
        m_server->setDefaultReply(QStringLiteral("visitors.php"),
                                  RecordingServer::Reply::xml(visitorsReply(empty)));
    }

    // Null before start() and after stop(), as is server().
    ScreenWindow *window() const { return m_window.get(); }
    RecordingServer *server() const { return m_server.get(); }

    // Works only from the sign-in screen; on any other active view it returns false at once.
    bool signIn() {
        ConvoloMobile *app = ConvoloMobile::instance();
        auto *signIn = qobject_cast<SignInView *>(app->activeView());
        if (!signIn)
            return false;
        signIn->signInBtnClickHandler();
        return QTest::qWaitFor(
            [app] {
                // The dashboard alone is not enough, since the lists are filled by separate
                // requests and show() reads the first online visitor. With setLists(true) in force
                // these counts would stay at zero and the wait would end in false after 10
                // seconds.
                return qobject_cast<DashboardView *>(app->activeView()) &&
                       app->agentsXMLList()->count() > 0 && app->visitorsXMLList()->count() > 0 &&
                       app->onlineVisitorsXMLList()->count() > 0;
            },
            10000);
    }

    // Closes every open panel and goes back to the dashboard.
    void home() {
        ConvoloMobile *app = ConvoloMobile::instance();
        for (QObject *open : app->openCallouts())
            if (auto *host = qobject_cast<CustomCallout *>(open))
                host->close();
        // Stops at depth 1, so the bottom screen of the stack stays.
        while (app->screenStack()->depth() > 1)
            app->screenStack()->pop();
        m_window->settle();
    }

    // Shows `place`; the sign-in places before signIn(), the rest after it.
    bool show(const QString &place) {
        ConvoloMobile *app = ConvoloMobile::instance();
        // Branches that press a dashboard button need DashboardView to be the active view, so call
        // home() before showing the next place.
        const auto dashboard = [app] { return qobject_cast<DashboardView *>(app->activeView()); };
        // A lambda cannot be given its type in angle brackets at a plain call, so the view class
        // travels in an empty tag: std::type_identity<InformationView>{} makes T InformationView
        // without building a view.
        const auto panel = [](auto tag, const QString &text, bool modal) {
            using T = typename decltype(tag)::type;
            CustomCallout::show<T>(text, modal);
        };
        // Nothing to open: the run already stands on this screen. The empty branch keeps the name
        // from being refused as unknown, and "dashboard" below does the same.
        if (place == QLatin1String("signin")) {
        } else if (place == QLatin1String("signin-missing")) {
            panel(std::type_identity<InformationView>{},
                  QStringLiteral("Please fill in all values."), true);
        } else if (place == QLatin1String("signin-later")) {
            panel(std::type_identity<SignInLaterView>{},
                  QStringLiteral("Could not be logged in, please try later.\nConnection refused"),
                  false);
        } else if (place == QLatin1String("dashboard")) {
        } else if (place == QLatin1String("status-menu")) {
            // Opened by a real mouse click, unlike the other places. item() finds visible items
            // only, so a hidden button gives false here.
            QQuickItem *button = m_window->item(QStringLiteral("agentStatusCallOutBtn"));
            if (!button)
                return false;
            m_window->click(button);
        } else if (place == QLatin1String("visitors") ||
                   place == QLatin1String("visitors-message") ||
                   place == QLatin1String("visitors-invited")) {
            dashboard()->visitorsBtnClickHandler();
            auto *visitors = qobject_cast<VisitorsView *>(app->activeView());
            if (!visitors)
                return false;
            // Runs for all three visitor places, and before the message or invite handler is
            // called.
            visitors->visitorsListChangeHandler(2);
            if (place == QLatin1String("visitors-message"))
                visitors->sendMessageBtnClickHandler();
            else if (place == QLatin1String("visitors-invited"))
                visitors->inviteChatBtnClickHandler();
        } else if (place == QLatin1String("agents")) {
            dashboard()->agentsBtnClickHandler();
        } else if (place.startsWith(QLatin1String("sessions-")) ||
                   place == QLatin1String("transfer")) {
            dashboard()->sessionsBtnClickHandler();
            auto *sessions = qobject_cast<SessionsView *>(app->activeView());
            if (!sessions)
                return false;
            // "transfer" matches neither test and gets 0 like "sessions-online", so its panel
            // opens over the online list.
            sessions->setSelectedIndex(place == QLatin1String("sessions-waiting")       ? 1
                                       : place == QLatin1String("sessions-transferred") ? 2
                                                                                        : 0);
            if (place == QLatin1String("transfer")) {
                // TransferView needs no text, so its host is put together here and not through
                // panel(). The view class is set before the host opens.
                auto *host = new CustomCallout;
                host->setFirstViewClass<TransferView>();
                app->setCustomCallOut(host);
                host->openOverActiveScreen(true);
            }
        } else if (place.startsWith(QLatin1String("chat"))) {
            // The first online visitor is 301, Carla, the user named in chatReply(). The list must
            // not be empty, which signIn() has made sure of.
            app->screenStack()->push(
                new ChatView,
                QVariantMap{{QStringLiteral("selectedUser"),
                             QVariant::fromValue(app->onlineVisitorsXMLList()->at(0))}});
            auto *chat = qobject_cast<ChatView *>(app->activeView());
            if (!chat)
                return false;
            // "chat-wait" skips both waits so that the please-wait panel is still up on return.
            // That panel closes by itself, so the caller has to look at it promptly.
            if (place != QLatin1String("chat-wait")) {
                // Seven is the number of messages in chatReply(). With fewer in the reply this
                // would wait the full 10 seconds and fail.
                if (!QTest::qWaitFor([chat] { return chat->chatHistory()->count() >= 7; }, 10000))
                    return false;
                // The please-wait panel goes 3 s after the first reply.
                if (!QTest::qWaitFor([app] { return app->openCallouts().isEmpty(); }, 10000))
                    return false;
            }
            if (place == QLatin1String("chat-push"))
                chat->pushBtnClickHandler();
            else if (place == QLatin1String("chat-link"))
                chat->sendLinkBtnClickHandler();
            else if (place == QLatin1String("chat-terminate"))
                chat->terminateChatBtnClickHandler();
            else if (place == QLatin1String("chat-quick-replies"))
                chat->quickRepliesBtnClickHandler();
        } else if (place.startsWith(QLatin1String("settings-")) ||
                   place == QLatin1String("quick-replies")) {
            dashboard()->settingsBtnClickHandler();
            auto *settings = qobject_cast<SettingsView *>(app->activeView());
            if (!settings)
                return false;
            // "settings-refresh" keeps the tab the screen opens with; "settings-alert" and
            // "quick-replies" both move to tab 1.
            if (place != QLatin1String("settings-refresh"))
                settings->tabChangeHandler(1);
            if (place == QLatin1String("quick-replies"))
                settings->commonView()->quickRepliesBtnClickHandler();
        } else if (place == QLatin1String("about")) {
            dashboard()->aboutUsBtnClickHandler();
        } else if (place == QLatin1String("empty-lists")) {
            // Shown by the caller: each list screen with nothing in it.
            return true;
        } else {
            // Reached by names that match no branch. A misspelt name beginning with "chat",
            // "sessions-" or "settings-" does not get here: "chat-lnk", for example, shows the
            // plain chat and returns true.
            return false;
        }
        if (!m_window->settle())
            return false;
        // settle() watches only the screen stack's transition, so a panel still fading in needs
        // this fixed wait before its colours or picture can be checked.
        QTest::qWait(350); // a panel's opening fade
        return true;
    }

private:
    // Members are destroyed in reverse order, so the window goes first and the folder outlasts
    // everything that may use it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Owned here and lent to HttpReqHandler as a plain pointer between start() and stop().
    std::unique_ptr<QNetworkAccessManager> m_manager;
    std::unique_ptr<RecordingServer> m_server;
    std::unique_ptr<ScreenWindow> m_window;
};
