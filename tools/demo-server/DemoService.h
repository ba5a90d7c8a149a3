#pragma once

#include "DemoWorld.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QString>

class QTcpServer;

// The six service scripts over HTTP on loopback: form fields in, XML out. A successful login
// gives the console a session cookie; every other script answers only within such a session,
// and acts for the agent that signed in.
class DemoService : public QAbstractHttpServer {
public:
    DemoService(DemoWorld *world, const QString &password, QObject *parent = nullptr);

    // Listens on 127.0.0.1 only; port 0 picks a free one.
    bool listenLoopback(quint16 port, QString *error);
    quint16 port() const { return m_port; }

    using Fields = QMap<QString, QString>;
    static Fields parseForm(const QByteArray &body);
    // Text from outside made fit for an XML document: characters XML cannot hold are dropped.
    static QString xmlSafe(const QString &text, qsizetype maxLength = 4000);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray setCookie;
    };
    struct Session {
        int agentId = 0;
        QElapsedTimer lastSeen;
    };

    Reply dispatch(const QString &script, const Fields &fields, const QByteArray &token);
    Reply login(const Fields &fields);
    Reply users(int agentId, const QByteArray &token, const Fields &fields);
    Reply visitors(int agentId, const Fields &fields);
    Reply chat(int agentId, const Fields &fields);
    Reply send(int agentId, const Fields &fields);
    Reply session(int agentId, const Fields &fields);

    bool credentialsMatch(int agentId, const Fields &fields) const;
    Reply outcomeReply(DemoWorld::Outcome outcome, QByteArray okBody) const;
    QByteArray usersXml(int agentId) const;
    QByteArray visitorsXml() const;
    static Reply error(int status, const QString &code, const QString &description);
    void dropIdleSessions();

    DemoWorld *m_world;
    QByteArray m_passwordDigest; // lowercase hex MD5 of the demo password
    QHash<QByteArray, Session> m_sessions;
    QTcpServer *m_tcp = nullptr;
    quint16 m_port = 0;
};
