#pragma once

// Shared set-up of the chat and session tests: a fresh run against the recording server, with
// the store in a temporary directory, and small builders of users and chat replies.

#include "ChatTimer.h"
#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "DBManager.h"
#include "HttpReqHandler.h"
#include "HttpRespHandlers.h"
#include "RecordingServer.h"
#include "SessionsViewEntry.h"
#include "TestEnv.h"
#include "UserSettings.h"
#include "UsersManager.h"
#include "XMLList.h"

#include "support/ReplyEntries.h"
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class ChatsFixture {
public:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<RecordingServer> server;
    QNetworkAccessManager *manager = nullptr;

    void setUp() {
        TestEnv::resetSingletons();
        dir = std::make_unique<QTemporaryDir>();
        DBManager::getInstance()->setDatabaseDirectory(dir->path());
        manager = new QNetworkAccessManager;
        HttpReqHandler::setNetworkAccessManager(manager);
        server = std::make_unique<RecordingServer>();
        UserSettings *s = ConvoloManager::userSettings(); // reads (and makes) the store
        s->setServerURL(server->url());
        s->setServerPath(QStringLiteral("chat/"));
        s->setUsername(QStringLiteral("ann@example.com"));
        s->setPassword(QStringLiteral("secret"));
        s->setAccountName(QStringLiteral("acme"));
        s->setSelectedLanguageCode(QStringLiteral("pt"));
        s->setChatTimerInterval(3000);
        ConvoloManager::getInstance()->setOperatorId(42);
    }

    void tearDown() {
        TestEnv::resetSingletons();
        server.reset();
        HttpReqHandler::setNetworkAccessManager(nullptr);
        delete manager;
        manager = nullptr;
        dir.reset();
    }

    static ConvoloMobile *app() { return ConvoloMobile::instance(); }
    static XMLList *online() { return app()->onlineVisitorsXMLList(); }
    static QHash<qint64, ChatTimer *> &timers() { return app()->chatTimersDictionary(); }
    static DBManager *db() { return DBManager::getInstance(); }

    // A users reply. Each item is "ID:name" (a session or agent entry); an optional third part
    // is the visitor's language code ("12:Bob:ru").
    static QByteArray usersXml(const QStringList &online, const QStringList &pending = {},
                               const QStringList &transferred = {}, const QStringList &staff = {}) {
        QByteArray xml = "<Users>";
        const auto group = [&xml](const char *name, const QStringList &items) {
            xml += '<';
            xml += name;
            xml += '>';
            for (const QString &item : items) {
                const QStringList parts = item.split(QLatin1Char(':'));
                xml += "<User ID=\"" + parts.value(0).toUtf8() + "\" id_service=\"3\">" +
                       parts.value(1).toHtmlEscaped().toUtf8();
                if (parts.size() > 2)
                    xml += "<language>" + parts.value(2).toUtf8() + "</language>";
                xml += "</User>";
            }
            xml += "</";
            xml += name;
            xml += '>';
        };
        group("Staff", staff);
        group("Pending", pending);
        group("Online", online);
        group("Transferred", transferred);
        return xml + "</Users>";
    }

    // A document as the exchange hands it to a result handler.
    static XmlEntry parsed(const QByteArray &body, int depth = 2) {
        return ReplyEntries::read(body, depth);
    }

    // Applies a users reply as the users poll's result handler does.
    static void usersReply(const QByteArray &body) {
        HttpRespHandlers().usersResultHandler(parsed(body));
    }

    // A chat poll reply: the chat, the cursor and messages given as "name|type|text" (type may be
    // empty for a message without messageType).
    static QByteArray chatXml(const QString &user, const QString &id,
                              const QStringList &messages = {}) {
        QByteArray xml = "<Messages";
        if (!user.isNull())
            xml += " User=\"" + user.toUtf8() + "\"";
        if (!id.isNull())
            xml += " ID=\"" + id.toUtf8() + "\"";
        xml += ">";
        for (const QString &m : messages) {
            const QStringList parts = m.split(QLatin1Char('|'));
            xml += "<Message Username=\"" + parts.value(0).toHtmlEscaped().toUtf8() + "\"";
            if (!parts.value(1).isEmpty())
                xml += " messageType=\"" + parts.value(1).toUtf8() + "\"";
            xml += ">" + parts.value(2).toHtmlEscaped().toUtf8() + "</Message>";
        }
        return xml + "</Messages>";
    }

    static QStringList ids(const XMLList *list) {
        QStringList out;
        for (const XmlEntry &e : list->entries())
            out << SessionEntry::idText(e);
        return out;
    }
    // "ID=flag" for every entry of the online list, flag "true", "false" or "-" when missing.
    static QStringList flags() {
        QStringList out;
        for (const XmlEntry &e : online()->entries()) {
            out << SessionEntry::idText(e) + QLatin1Char('=') +
                       (e.hasChild(u"newMsgArrived") ? e.childText(u"newMsgArrived")
                                                     : QStringLiteral("-"));
        }
        return out;
    }
    static XmlEntry onlineEntry(const QString &id) {
        const int row = online()->indexOfId(id);
        return row < 0 ? XmlEntry() : online()->at(row);
    }
    // The chat.php polls of one chat, in arrival order.
    QList<RecordingServer::Request> chatPolls(const QString &id) const {
        QList<RecordingServer::Request> out;
        for (const auto &r : server->requests(QStringLiteral("chat.php"))) {
            if (r.field(QStringLiteral("ID")) == id)
                out << r;
        }
        return out;
    }
    // Waits until the n-th poll of a chat has arrived.
    bool waitForChatPoll(const QString &id, int n = 1, int timeoutMs = 5000) {
        QElapsedTimer clock;
        clock.start();
        while (chatPolls(id).size() < n) {
            if (clock.elapsed() > timeoutMs)
                return false;
            QTest::qWait(10);
        }
        return true;
    }
};
