/*
 * Serves the operator console's requests over loopback HTTP and answers them in XML.
 * handleRequest() checks the peer, the path and the method, brings the simulated world up to date,
 * and passes the decoded form to dispatch(), which picks the handler by script name. Signing in
 * creates a session whose random token travels in a cookie; the other scripts need that token to
 * learn which agent is calling. Chats, visitors and agents live in DemoWorld, while the sessions
 * and the password digest are kept here. Handlers turn the world's outcomes into replies through
 * outcomeReply().
 */
#include "DemoService.h"

#include "DemoContent.h"

#include <QCryptographicHash>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QXmlStreamWriter>

#include <cmath>

namespace {
// login() sets the cookie under this name, users() clears it and cookieToken() looks for it, so
// the three have to share the constant.
const QByteArray kCookieName = QByteArrayLiteral("DEMOSESSID");
// A reader of the XML identifies elements by these URIs; the prefixes p, geo and live chosen below
// are mere labels. Changing a URI changes the format for the client.
const QString kUsersNs = QStringLiteral("urn:convolo-demo:users");
const QString kPresenceNs = QStringLiteral("urn:convolo-demo:presence");
const QString kGeoNs = QStringLiteral("urn:convolo-demo:geo");
const QString kChatNs = QStringLiteral("urn:convolo-demo:chat");
// Two hours, 7,200,000 ms, counted from the session's last accepted request and not from sign-in,
// because dispatch() restarts the timer.
constexpr qint64 kSessionIdleLimitMs = 2 * 60 * 60 * 1000;
// Reaching this number does not block a sign-in: login() drops the session that has been idle
// longest to make room.
constexpr int kMaxSessions = 64;

// Whole seconds and no time zone: the text is the wall clock time as the world gives it.
QString dateTimeText(const QDateTime &when) {
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Numbers in the form fields: "1003", "0042", "57", also "1.0"; anything else is none.
bool readNumber(const QString &text, qint64 *value) {
    // On failure *value keeps what the caller put there. Fractions are cut towards zero, so "57.9"
    // gives 57 and "-3.5" gives -3; negative numbers are let through for the world to judge.
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number) || std::fabs(number) > 2e9)
        return false;
    *value = qint64(std::trunc(number));
    return true;
}

// Ending the document closes the elements that are still open, so callers need not track the
// depth. `out` has to be the array the writer was created on.
QByteArray finish(QXmlStreamWriter &writer, QByteArray &out) {
    writer.writeEndDocument();
    return out;
}

// Equal-length comparison whose time does not depend on where the texts differ.
bool sameDigest(const QByteArray &a, const QByteArray &b) {
    // The early exit tells no more than the length, which is no secret: an MD5 digest in hex has
    // 32 characters.
    if (a.size() != b.size())
        return false;
    // Collects the differing bits of all positions. One unequal pair, such as 'a' and 'b' (xor 3),
    // leaves it non-zero to the end, since OR does not clear a bit.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

// From "a=1; DEMOSESSID=ab12" this returns "ab12". Including '=' in the comparison keeps a longer
// name such as DEMOSESSID2 from matching. The first match wins, and an empty result means no
// cookie, which dispatch() treats as not signed in.
QByteArray cookieToken(const QHttpServerRequest &request) {
    for (const auto &[name, value] : request.headers()) {
        if (name.compare("cookie", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &part : value.split(';')) {
            const QByteArray pair = part.trimmed();
            if (pair.startsWith(kCookieName + '='))
                return pair.mid(kCookieName.size() + 1);
        }
    }
    return QByteArray();
}

// The enumerators have the HTTP numbers as their values, so a cast is enough.
QHttpServerResponder::StatusCode statusCode(int status) {
    return static_cast<QHttpServerResponder::StatusCode>(status);
}
} // namespace

// The password is kept as its MD5 in lower-case hex, the form in which clients send the PASSWORD
// field. login() and credentialsMatch() lower-case that field before comparing. The world has to
// outlive this object, because requests are answered from it.
DemoService::DemoService(DemoWorld *world, const QString &password, QObject *parent)
    : QAbstractHttpServer(parent)
    , m_world(world)
    , m_passwordDigest(
          QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex()) {}

// Port 0 lets the system choose a free port. On failure the error text is passed on if the caller
// wants it, and m_tcp and m_port keep their former values.
bool DemoService::listenLoopback(quint16 port, QString *error) {
    auto *tcp = new QTcpServer(this);
    if (!tcp->listen(QHostAddress::LocalHost, port)) {
        if (error)
            *error = tcp->errorString();
        delete tcp;
        return false;
    }
    m_tcp = tcp;
    // Read back after listen(), since with port 0 the real number is known only now.
    m_port = tcp->serverPort();
    // bind() expects a server that is already listening, so it comes last.
    bind(tcp);
    return true;
}

// Decodes a URL-encoded form. The body is split at '&' and '=' while still encoded, so that an
// escaped %26 or %3D stays part of its value: "MESSAGE=a%2Bb+c%26d" becomes "a+b c&d".
DemoService::Fields DemoService::parseForm(const QByteArray &body) {
    Fields fields;
    for (const QByteArray &pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        // The first '=' divides name from value, so "a=b=c" gives a the value "b=c". A name
        // without '=' is stored with an empty value.
        const qsizetype eq = pair.indexOf('=');
        QByteArray name = eq < 0 ? pair : pair.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        // Plus signs become blanks before percent-decoding; the other way round, a real plus sent
        // as %2B would turn into a blank too.
        name.replace('+', ' ');
        value.replace('+', ' ');
        const QString key = QString::fromUtf8(QByteArray::fromPercentEncoding(name));
        // When a name is repeated, its first value counts.
        if (!fields.contains(key))
            fields.insert(key, QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    return fields;
}

// Drops the characters that XML 1.0 cannot hold even when escaped, such as NUL or half a surrogate
// pair, so that visitor and agent texts can be written into replies. Dropped characters do not
// count towards maxLength, which is measured in UTF-16 units.
QString DemoService::xmlSafe(const QString &text, qsizetype maxLength) {
    QString out;
    out.reserve(std::min(text.size(), maxLength));
    for (qsizetype i = 0; i < text.size() && out.size() < maxLength; ++i) {
        const QChar c = text.at(i);
        // A pair is copied as a whole, as half of one would be invalid. With maxLength 5, four
        // letters followed by an emoji give 6 units: the limit is tested before the pair and does
        // not cut it.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(c);
            out.append(text.at(++i));
            continue;
        }
        // Besides tab, line feed and carriage return, control characters below 0x20 are refused,
        // as are lone surrogates (0xD800 to 0xDFFF) and 0xFFFE and 0xFFFF.
        const char16_t u = c.unicode();
        const bool allowed = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u < 0xD800) ||
                             (u >= 0xE000 && u <= 0xFFFD);
        if (allowed)
            out.append(c);
    }
    return out;
}

// Returning true tells the HTTP server that the request has been answered. Every path here does
// so, refusals included, which keeps missingHandler() from writing a second response.
bool DemoService::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) {
    // Tested before the path or the form is looked at; another machine gets a bare 403 without
    // XML.
    if (!request.remoteAddress().isLoopback()) {
        makeResponder(request, socket).write(QHttpServerResponder::StatusCode::Forbidden);
        return true;
    }
    // A leading directory is optional: "/services/login.php" and "/help/services/login.php" both
    // capture "login". A new script needs its name here and a branch in dispatch().
    static const QRegularExpression scriptPath(
        QStringLiteral("^(?:/.*)?/services/(login|users|visitors|chat|send|session)\\.php$"));
    const QRegularExpressionMatch match = scriptPath.match(request.url().path());
    Reply reply;
    if (!match.hasMatch()) {
        reply = error(404, QStringLiteral("404"), QStringLiteral("No such service script."));
    } else if (request.method() != QHttpServerRequest::Method::Post) {
        reply = error(405, QStringLiteral("405"), QStringLiteral("The service takes POST only."));
    } else {
        // The world moves on first, so the reply shows the state as of this request. Idle sessions
        // have to go before dispatch(), which would otherwise restart the timer of an expired one
        // and bring it back to life.
        m_world->advance();
        dropIdleSessions();
        reply = dispatch(match.captured(1), parseForm(request.body()), cookieToken(request));
    }

    QHttpServerResponse response(QByteArrayLiteral("text/xml; charset=utf-8"), reply.body,
                                 statusCode(reply.status));
    // Replies show a moment in a running simulation, so no cache may keep them.
    response.addHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
    // Filled by a successful login() and by going offline in users(); other replies leave the
    // client's cookie alone.
    if (!reply.setCookie.isEmpty())
        response.addHeader(QByteArrayLiteral("Set-Cookie"), reply.setCookie);
    response.write(makeResponder(request, socket));
    return true;
}

void DemoService::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) {
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

// erase() returns the entry after the removed one, so the iterator is advanced by hand just when
// an entry stays.
void DemoService::dropIdleSessions() {
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        if (it->lastSeen.hasExpired(kSessionIdleLimitMs))
            it = m_sessions.erase(it);
        else
            ++it;
    }
}

// login is the one script that runs without a session; the check for a token stands between it and
// the rest.
DemoService::Reply DemoService::dispatch(const QString &script, const Fields &fields,
                                         const QByteArray &token) {
    if (script == u"login")
        return login(fields);
    const auto it = token.isEmpty() ? m_sessions.end() : m_sessions.find(token);
    // The HTTP status is 403 but the code in the body is 401. That lets a client tell a missing
    // session from a chat that belongs to someone else (403) or wrong credentials (101), which
    // share the status.
    if (it == m_sessions.end())
        return error(403, QStringLiteral("401"), QStringLiteral("Not signed in."));
    // A console that keeps polling therefore stays signed in.
    it->lastSeen.restart();
    // Copied out of the session because users() may remove that session when the agent goes
    // offline.
    const int agentId = it->agentId;
    if (script == u"users")
        return users(agentId, token, fields);
    if (script == u"visitors")
        return visitors(agentId, fields);
    if (script == u"chat")
        return chat(agentId, fields);
    if (script == u"send")
        return send(agentId, fields);
    // The path pattern admits six names and five are handled above, so this can only be "session".
    return session(agentId, fields);
}

// `status` goes into the HTTP response and `code` into the body; they may differ, as with 403 and
// "101" for wrong credentials.
DemoService::Reply DemoService::error(int status, const QString &code, const QString &description) {
    Reply reply;
    reply.status = status;
    QXmlStreamWriter writer(&reply.body);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Error"));
    writer.writeTextElement(QStringLiteral("code"), code);
    writer.writeTextElement(QStringLiteral("description"), description);
    writer.writeEndDocument();
    return reply;
}

// okBody is used for Ok alone and dropped otherwise. Handlers can therefore build their success
// document first and leave the choice to this method.
DemoService::Reply DemoService::outcomeReply(DemoWorld::Outcome outcome, QByteArray okBody) const {
    switch (outcome) {
    case DemoWorld::Outcome::Ok: {
        Reply reply;
        reply.body = std::move(okBody);
        return reply;
    }
    case DemoWorld::Outcome::NotFound:
        return error(404, QStringLiteral("404"), QStringLiteral("No such chat, visitor or agent."));
    case DemoWorld::Outcome::Forbidden:
        return error(403, QStringLiteral("403"),
                     QStringLiteral("That chat is not yours to act on."));
    // Leaves the switch for the 400 reply below, which would also catch an outcome without a case
    // of its own.
    case DemoWorld::Outcome::Invalid:
        break;
    }
    return error(400, QStringLiteral("400"), QStringLiteral("The request is not complete."));
}

// Actions that carry credentials are checked against the agent of the session, so the right
// password with a colleague's user name is refused. An agent id unknown to the world fails as
// well.
bool DemoService::credentialsMatch(int agentId, const Fields &fields) const {
    const DemoWorld::Agent *agent = m_world->agent(agentId);
    return agent && fields.value(QStringLiteral("ACCOUNT")) == m_world->accountName() &&
           fields.value(QStringLiteral("USERNAME")) == agent->username &&
           sameDigest(fields.value(QStringLiteral("PASSWORD")).trimmed().toLower().toLatin1(),
                      m_passwordDigest);
}

// ---- login.php ---------------------------------------------------------------------------

DemoService::Reply DemoService::login(const Fields &fields) {
    // The root element is opened before the checks because failures use it too: they leave the
    // reply's status untouched and report code 100 or 101 inside Login, unlike the Error document
    // of the other scripts.
    Reply reply;
    QXmlStreamWriter writer(&reply.body);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Login"));

    const QString account = fields.value(QStringLiteral("ACCOUNT"));
    const QString username = fields.value(QStringLiteral("USERNAME"));
    const QByteArray digest =
        fields.value(QStringLiteral("PASSWORD")).trimmed().toLower().toLatin1();
    const DemoWorld::Agent *agent = m_world->agentByUsername(username);
    // Missing fields get their own code, 100, before anything is compared. A null agent from the
    // lookup above is dealt with in the next test.
    if (account.isEmpty() || username.isEmpty() || digest.isEmpty()) {
        writer.writeTextElement(QStringLiteral("code"), QStringLiteral("100"));
        writer.writeTextElement(QStringLiteral("description"),
                                QStringLiteral("Please give the account, user name and password."));
        finish(writer, reply.body);
        return reply;
    }
    // One answer for every mismatch, so the reply does not tell which part was wrong.
    if (account != m_world->accountName() || !agent || !sameDigest(digest, m_passwordDigest)) {
        writer.writeTextElement(QStringLiteral("code"), QStringLiteral("101"));
        writer.writeTextElement(QStringLiteral("description"),
                                QStringLiteral("The account, user name or password is wrong."));
        finish(writer, reply.body);
        return reply;
    }

    // Finds the session with the longest time since its last request. The map cannot be empty
    // here, so begin() is a valid start; removing one of 64 leaves room for the new one.
    if (m_sessions.size() >= kMaxSessions) {
        auto oldest = m_sessions.begin();
        for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it) {
            if (it->lastSeen.elapsed() > oldest->lastSeen.elapsed())
                oldest = it;
        }
        m_sessions.erase(oldest);
    }
    // 16 bytes are four 32-bit numbers, 128 random bits from the system's generator. In hex they
    // make 32 characters that need no quoting in a cookie.
    QByteArray raw(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), 4);
    const QByteArray token = raw.toHex();
    Session session;
    session.agentId = agent->id;
    session.lastSeen.start();
    m_sessions.insert(token, session);
    // Comes before the reply is written, so that Status below is read after the sign-in.
    m_world->signIn(agent->id);
    // Without Max-Age the client keeps the cookie until it closes, and the idle limit here decides
    // earlier. HttpOnly hides it from page scripts, and SameSite=Strict keeps it off requests
    // coming from other sites.
    reply.setCookie = kCookieName + '=' + token + "; Path=/; HttpOnly; SameSite=Strict";

    // Attributes can be written only while the start tag is open, so they precede Department and
    // Status.
    writer.writeAttribute(QStringLiteral("ID"), QString::number(agent->id));
    writer.writeAttribute(QStringLiteral("Name"), agent->name);
    writer.writeAttribute(QStringLiteral("Account"), m_world->accountName());
    writer.writeTextElement(QStringLiteral("Department"), m_world->serviceName(agent->serviceId));
    writer.writeTextElement(QStringLiteral("Status"), agent->status);
    finish(writer, reply.body);
    return reply;
}

// ---- users.php ---------------------------------------------------------------------------

QByteArray DemoService::usersXml(int agentId) const {
    // What an agent sees differs by group: Online and Transferred hold the agent's own chats,
    // whereas Staff and Pending are the same for everyone.
    QByteArray out;
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    // Declared before the start element, both namespaces land on the root, so the entries below
    // need not repeat them.
    writer.writeDefaultNamespace(kUsersNs);
    writer.writeNamespace(kPresenceNs, QStringLiteral("p"));
    writer.writeStartElement(kUsersNs, QStringLiteral("Users"));
    writer.writeAttribute(QStringLiteral("Account"), m_world->accountName());
    writer.writeAttribute(QStringLiteral("Operator"), QString::number(agentId));
    writer.writeAttribute(QStringLiteral("Time"), dateTimeText(m_world->wallClock(m_world->now())));

    // Entries hold only what stays the same from poll to poll, so the console can tell an
    // entry it holds from the same entry in a later reply.
    const auto writeSession = [&](const DemoWorld::Chat &chat) {
        writer.writeStartElement(kUsersNs, QStringLiteral("User"));
        writer.writeAttribute(QStringLiteral("ID"), QString::number(chat.id));
        writer.writeAttribute(QStringLiteral("id_service"), QString::number(chat.serviceId));
        writer.writeAttribute(QStringLiteral("Visitor"), QString::number(chat.visitorId));
        writer.writeAttribute(QStringLiteral("Started"),
                              dateTimeText(m_world->wallClock(chat.startedAt)));
        // Zero means that the chat was not handed over by another agent, and the attribute is left
        // out.
        if (chat.transferFrom)
            writer.writeAttribute(QStringLiteral("From"), QString::number(chat.transferFrom));
        // The name is the entry's own text and comes ahead of its child elements.
        writer.writeCharacters(chat.visitorName);
        writer.writeTextElement(kUsersNs, QStringLiteral("language"), chat.language);
        writer.writeTextElement(kUsersNs, QStringLiteral("Department"),
                                m_world->serviceName(chat.serviceId));
        writer.writeTextElement(kUsersNs, QStringLiteral("Question"), chat.question);
        writer.writeEndElement();
    };
    // `include` is a template parameter because each lambda passed in has its own type. A group
    // without matching chats is still written, as an empty element.
    const auto writeGroup = [&](const QString &name, auto include) {
        writer.writeStartElement(kUsersNs, name);
        for (const DemoWorld::Chat &chat : m_world->chats()) {
            if (include(chat))
                writeSession(chat);
        }
        writer.writeEndElement();
    };

    using State = DemoWorld::ChatState;
    writeGroup(QStringLiteral("Online"), [&](const DemoWorld::Chat &chat) {
        return chat.state == State::Online && chat.agentId == agentId;
    });
    // One staff group per department, as the account is organised.
    for (const DemoContent::Service &service : DemoContent::services()) {
        writer.writeStartElement(kUsersNs, QStringLiteral("Staff"));
        writer.writeAttribute(QStringLiteral("Department"), service.name);
        for (const DemoWorld::Agent &agent : m_world->agents()) {
            // Agents who are offline are left out, but the calling agent is listed among the staff
            // like the others.
            if (agent.serviceId != service.id || agent.status == u"Offline")
                continue;
            writer.writeStartElement(kUsersNs, QStringLiteral("User"));
            writer.writeAttribute(QStringLiteral("ID"), QString::number(agent.id));
            writer.writeAttribute(kPresenceNs, QStringLiteral("Status"), agent.status);
            writer.writeCharacters(agent.name);
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
    // No test on the agent: a waiting chat is offered to everyone until its state changes.
    writeGroup(QStringLiteral("Pending"),
               [](const DemoWorld::Chat &chat) { return chat.state == State::Pending; });
    writeGroup(QStringLiteral("Transferred"), [&](const DemoWorld::Chat &chat) {
        return chat.state == State::Transferred && chat.transferTo == agentId;
    });
    writer.writeEndDocument();
    return out;
}

// An empty ACTION is the plain poll. Accept and Transfer act on a chat and ask for the credentials
// again; whatever else arrives is taken as a new status.
DemoService::Reply DemoService::users(int agentId, const QByteArray &token, const Fields &fields) {
    const QString action = fields.value(QStringLiteral("ACTION"));
    if (action.isEmpty()) {
        Reply reply;
        reply.body = usersXml(agentId);
        return reply;
    }
    if (action == u"Accept" || action == u"Transfer") {
        if (!credentialsMatch(agentId, fields))
            return error(403, QStringLiteral("101"),
                         QStringLiteral("The account, user name or password is wrong."));
        qint64 chatId = 0;
        if (!readNumber(fields.value(QStringLiteral("ID")), &chatId))
            return error(400, QStringLiteral("400"), QStringLiteral("No chat given."));
        DemoWorld::Outcome outcome;
        if (action == u"Accept") {
            outcome = m_world->accept(agentId, int(chatId));
        } else {
            qint64 target = 0;
            if (!readNumber(fields.value(QStringLiteral("TRANSFER")), &target))
                return error(400, QStringLiteral("400"), QStringLiteral("No agent given."));
            outcome = m_world->transfer(agentId, int(chatId), int(target));
        }
        // The list is built after the action, so the reply already shows the accepted or
        // transferred chat in its new place. On failure that work is skipped.
        return outcomeReply(outcome,
                            outcome == DemoWorld::Outcome::Ok ? usersXml(agentId) : QByteArray());
    }
    // The name is passed on unchecked here; setStatus() decides by its outcome whether it is a
    // valid status.
    const DemoWorld::Outcome outcome = m_world->setStatus(agentId, action);
    Reply reply = outcomeReply(outcome, usersXml(agentId));
    if (outcome == DemoWorld::Outcome::Ok && action == u"Offline") {
        // Going offline is the sign-out: the session ends with it.
        m_sessions.remove(token);
        // Max-Age=0 makes the client discard the cookie. Name and Path have to equal those set in
        // login(), or the old cookie would remain.
        reply.setCookie = kCookieName + "=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict";
    }
    return reply;
}

// ---- visitors.php ------------------------------------------------------------------------

QByteArray DemoService::visitorsXml() const {
    // The list is the same for every agent, hence no agent id as in usersXml().
    QByteArray out;
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("VisitorTracking"));
    // Here the declaration follows the start element and so belongs to it; the order differs from
    // usersXml() but the result is again a prefix known throughout the document.
    writer.writeNamespace(kGeoNs, QStringLiteral("geo"));
    writer.writeAttribute(QStringLiteral("Account"), m_world->accountName());
    writer.writeAttribute(QStringLiteral("Time"), dateTimeText(m_world->wallClock(m_world->now())));
    // Read once, so that the durations of all visitors are measured to the same moment.
    const qint64 now = m_world->now();
    for (const DemoWorld::Visitor &visitor : m_world->visitors()) {
        writer.writeStartElement(QStringLiteral("Visitor"));
        writer.writeAttribute(QStringLiteral("ID"), QString::number(visitor.id));
        writer.writeAttribute(QStringLiteral("Active"), m_world->activeCode(visitor));
        if (visitor.chatId)
            writer.writeAttribute(QStringLiteral("Chat"), QString::number(visitor.chatId));
        writer.writeTextElement(QStringLiteral("Hostname"), visitor.hostname);
        writer.writeTextElement(kGeoNs, QStringLiteral("Country"), visitor.country);
        writer.writeTextElement(QStringLiteral("Referrer"), visitor.referrer);
        writer.writeTextElement(QStringLiteral("CurrentPage"), visitor.pageUrl);
        writer.writeTextElement(QStringLiteral("CurrentPageTitle"), visitor.pageTitle);
        writer.writeTextElement(QStringLiteral("TimeOnPage"),
                                QString::number(now - visitor.pageSince));
        writer.writeTextElement(QStringLiteral("TimeOnSite"),
                                QString::number(now - visitor.arrivedAt));
        writer.writeTextElement(QStringLiteral("Pages"), QString::number(visitor.pagesSeen));
        if (!visitor.invitationStatus.isEmpty()) {
            // An empty element takes its attributes afterwards and closes by itself. An extra
            // writeEndElement() here would close Visitor too early.
            writer.writeEmptyElement(QStringLiteral("Invitation"));
            writer.writeAttribute(QStringLiteral("Status"), visitor.invitationStatus);
            writer.writeAttribute(QStringLiteral("By"), visitor.invitedBy);
        }
        // Tells how many messages there are, not what they say.
        if (!visitor.privateMessages.isEmpty()) {
            writer.writeTextElement(QStringLiteral("PrivateMessages"),
                                    QString::number(visitor.privateMessages.size()));
        }
        writer.writeEndElement();
    }
    writer.writeEndDocument();
    return out;
}

// The checks run from cheap to specific: a known action, then the credentials, then the visitor's
// number, and only then is the world changed.
DemoService::Reply DemoService::visitors(int agentId, const Fields &fields) {
    const QString action = fields.value(QStringLiteral("ACTION"));
    if (action.isEmpty()) {
        Reply reply;
        reply.body = visitorsXml();
        return reply;
    }
    if (action != u"Initiate" && action != u"pmessage")
        return error(400, QStringLiteral("400"), QStringLiteral("Unknown action."));
    if (!credentialsMatch(agentId, fields))
        return error(403, QStringLiteral("101"),
                     QStringLiteral("The account, user name or password is wrong."));
    qint64 visitorId = 0;
    if (!readNumber(fields.value(QStringLiteral("REQUEST")), &visitorId))
        return error(400, QStringLiteral("400"), QStringLiteral("No visitor given."));
    // The message text is cleaned before it reaches the world, so that it can later be written as
    // XML.
    const DemoWorld::Outcome outcome =
        action == u"Initiate"
            ? m_world->invite(agentId, int(visitorId))
            : m_world->privateMessage(agentId, int(visitorId),
                                      xmlSafe(fields.value(QStringLiteral("PMESSAGE"))));
    // Written whatever the outcome was; outcomeReply() discards it unless the action succeeded.
    QByteArray body;
    QXmlStreamWriter writer(&body);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("VisitorAction"));
    writer.writeAttribute(QStringLiteral("Action"), action);
    writer.writeAttribute(QStringLiteral("Visitor"), QString::number(visitorId));
    writer.writeCharacters(QStringLiteral("OK"));
    writer.writeEndDocument();
    return outcomeReply(outcome, body);
}

// ---- chat.php, send.php, session.php -----------------------------------------------------

DemoService::Reply DemoService::chat(int agentId, const Fields &fields) {
    // One poll does two jobs: it reports whether the agent is typing and fetches the messages from
    // the cursor on. A missing or unreadable MESSAGE starts at 1, while a missing chat id is an
    // error.
    qint64 chatId = 0;
    qint64 cursor = 1;
    if (!readNumber(fields.value(QStringLiteral("ID")), &chatId))
        return error(400, QStringLiteral("400"), QStringLiteral("No chat given."));
    if (!readNumber(fields.value(QStringLiteral("MESSAGE")), &cursor))
        cursor = 1;
    const bool typing = fields.value(QStringLiteral("TYPING")).trimmed() == u"1";
    QList<DemoWorld::Message> messages;
    int next = 0;
    const DemoWorld::Outcome outcome =
        m_world->poll(agentId, int(chatId), int(cursor), typing, &messages, &next);
    if (outcome != DemoWorld::Outcome::Ok)
        return outcomeReply(outcome, QByteArray());

    // The pointer is used without a null test, relying on poll() having just returned Ok for this
    // id. The lookup must stay behind that check.
    const DemoWorld::Chat *chat = m_world->chat(int(chatId));
    const qint64 now = m_world->now();
    QByteArray body;
    QXmlStreamWriter writer(&body);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Messages"));
    writer.writeNamespace(kChatNs, QStringLiteral("live"));
    // The value poll() stored in `next`, not the chat's number, which goes into User.
    writer.writeAttribute(QStringLiteral("ID"), QString::number(next));
    writer.writeAttribute(QStringLiteral("User"), QString::number(chatId));
    // Picked by the enumerator's number, so the texts have to follow the order of ChatState, and a
    // new state needs its text at the same position.
    static const char *const states[] = {"Pending", "Transferred", "Online", "Closed"};
    writer.writeAttribute(kChatNs, QStringLiteral("Status"),
                          QString::fromLatin1(states[int(chat->state)]));
    // The end of the span is excluded: from 5000 until 8000 the hint shows at 5000 and 7999 but
    // not at 8000.
    if (now >= chat->visitorTypingFrom && now < chat->visitorTypingUntil)
        writer.writeTextElement(kChatNs, QStringLiteral("Typing"), chat->visitorName);
    // as_const keeps the loop from detaching, and so copying, the list.
    for (const DemoWorld::Message &message : std::as_const(messages)) {
        writer.writeStartElement(QStringLiteral("Message"));
        writer.writeAttribute(QStringLiteral("ID"), QString::number(message.id));
        writer.writeAttribute(QStringLiteral("Username"), message.username);
        writer.writeAttribute(QStringLiteral("messageType"), QString::number(message.type));
        writer.writeAttribute(QStringLiteral("Datetime"),
                              dateTimeText(m_world->wallClock(message.at)));
        // The sender is tested first, so a visitor's message stays on the left even with type 2;
        // other messages of type 2 are centred and the rest go right.
        writer.writeAttribute(QStringLiteral("Align"), message.fromVisitor ? QStringLiteral("left")
                                                       : message.type == 2
                                                           ? QStringLiteral("center")
                                                           : QStringLiteral("right"));
        writer.writeCharacters(message.text);
        writer.writeEndElement();
    }
    writer.writeEndDocument();
    Reply reply;
    reply.body = body;
    return reply;
}

// A missing or unreadable TYPE counts as 1. The text passes through xmlSafe() before it is stored,
// because chat() writes stored messages out as they are.
DemoService::Reply DemoService::send(int agentId, const Fields &fields) {
    qint64 chatId = 0;
    qint64 type = 1;
    if (!readNumber(fields.value(QStringLiteral("ID")), &chatId))
        return error(400, QStringLiteral("400"), QStringLiteral("No chat given."));
    if (!readNumber(fields.value(QStringLiteral("TYPE")), &type))
        type = 1;
    // Stays 0 unless send() fills it in; that value reaches the client only together with an Ok
    // outcome.
    int messageId = 0;
    const DemoWorld::Outcome outcome =
        m_world->send(agentId, int(chatId), int(type),
                      xmlSafe(fields.value(QStringLiteral("MESSAGE"))), &messageId);
    QByteArray body;
    QXmlStreamWriter writer(&body);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeEmptyElement(QStringLiteral("Send"));
    writer.writeAttribute(QStringLiteral("ID"), QString::number(messageId));
    writer.writeAttribute(QStringLiteral("User"), QString::number(chatId));
    writer.writeEndDocument();
    return outcomeReply(outcome, body);
}

// Ends a chat, not the agent's sign-in, which users() ends on "Offline".
DemoService::Reply DemoService::session(int agentId, const Fields &fields) {
    qint64 chatId = 0;
    if (!readNumber(fields.value(QStringLiteral("ID")), &chatId))
        return error(400, QStringLiteral("400"), QStringLiteral("No chat given."));
    const DemoWorld::Outcome outcome = m_world->endChat(agentId, int(chatId));
    QByteArray body;
    QXmlStreamWriter writer(&body);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeEmptyElement(QStringLiteral("Session"));
    writer.writeAttribute(QStringLiteral("ID"), QString::number(chatId));
    // A fixed text, which holds because outcomeReply() passes this body on only when endChat()
    // reported Ok.
    writer.writeAttribute(QStringLiteral("Status"), QStringLiteral("Closed"));
    writer.writeEndDocument();
    return outcomeReply(outcome, body);
}
