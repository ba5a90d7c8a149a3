#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The fixed material of the simulated shop: its pages, its staff, and what its visitors say.
namespace DemoContent {

struct Page {
    QString url;
    QString title;
};

struct Service {
    int id;
    QString name;
};

struct AgentSeed {
    int id;
    QString username;
    QString name;
    int serviceId;
    QString startStatus; // a simulated agent's status when the service starts
};

// One conversation a visitor may have: the opening question, what the visitor says after each
// answer of the agent, and the last words before leaving the chat.
struct Topic {
    int serviceId;
    QString language; // the chat's language code as the site sends it
    QString question;
    QStringList followUps;
    QString closing;
};

struct VisitorSeed {
    QString name;
    QString country;
    QString language; // the language the visitor chats in
};

QString siteName();
QString siteHost(); // base address of every page, ends without a slash
const QList<Page> &pages();
const QList<Service> &services();
const QList<AgentSeed> &agents();
const QList<Topic> &topics();
const QList<VisitorSeed> &visitors();
const QStringList &referrers();

// What a visitor answers when the agent keeps writing after the topic is exhausted, when a page
// was pushed, when a link was sent, and when nobody has answered for a while.
const QStringList &acknowledgements();
QString pushedPageReply(const QString &title);
QString linkReply();
QString nudge();
QString goneQuiet();

// The title a visitor's browser shows for an address: the shop's own title for its pages,
// otherwise the address itself.
QString titleForUrl(const QString &url);

} // namespace DemoContent
