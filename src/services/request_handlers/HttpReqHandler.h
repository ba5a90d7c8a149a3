#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

#include "XmlEntry.h"

class QNetworkAccessManager;

// Named form fields in the order they are set. A field whose value is an invalid QVariant is
// absent and not sent; numbers go out in their shortest decimal form.
using FormFields = QList<QPair<QString, QVariant>>;
// The reply's root element; a null entry for an empty body.
using ResultHandler = std::function<void(const XmlEntry &reply)>;
using FaultHandler = std::function<void(const QString &description)>;
// How a kind's reply is read: the depth of its entries below the root (see parseReply), and
// work that needs nothing but the reply, done where it was read (for a large reply a worker):
// it must touch nothing else that the event thread uses.
struct ReplyPreparer {
    int entryDepth = 1;
    std::function<void(XmlEntry &reply)> whole;
};
// What an observer of the exchange hears: each request when it is sent, and its outcome just
// before its handler runs. `serial` ties the two together.
struct ExchangeEvent {
    enum class Kind { Sent, Result, Fault };
    Kind kind = Kind::Sent;
    quint64 serial = 0;
    QString url;
    FormFields fields;   // Sent only
    QString description; // Fault only
};
using ExchangeObserver = std::function<void(const ExchangeEvent &event)>;

// Sends one request: a POST of form fields, the reply parsed as XML and handed to the result
// handler, or the failure to the fault handler (at most one of them runs, once, later, on the
// event thread). Replies and failures reach their handlers in the order they arrive; a large
// reply is parsed off the event thread meanwhile.
class HttpReqHandler {
public:
    // The one network access manager of the run (made at first use unless set).
    static QNetworkAccessManager *networkAccessManager();
    static void setNetworkAccessManager(QNetworkAccessManager *manager);
    // Inactivity time-out of every request, in milliseconds (30 s unless set).
    static void setTransferTimeout(int milliseconds);
    static int transferTimeout();
    // Tests and the soak probe watch the exchange through this; none unless set. The fields
    // it is given hold the password digest: an observer never prints them.
    static void setObserver(ExchangeObserver observer);

    // Replies larger than this are refused (fault handler).
    static constexpr qint64 MAX_REPLY_BYTES = 16 * 1024 * 1024;
    // Replies nested deeper than this are refused (fault handler).
    static constexpr int MAX_REPLY_DEPTH = 256;

    void invokeHttpService(const QString &url, const QString &method, const FormFields &fields,
                           ResultHandler resultHandler, FaultHandler faultHandler,
                           ReplyPreparer prepare = {});
    // A reply body that has arrived, on its way to its handlers as invokeHttpService hands it.
    static void deliverReply(const QByteArray &body, ResultHandler resultHandler,
                             FaultHandler faultHandler, ReplyPreparer prepare = {});

    // The application/x-www-form-urlencoded body of the fields (UTF-8, every byte outside
    // A-Z a-z 0-9 - . _ ~ percent-encoded, '+' included).
    static QByteArray formBody(const FormFields &fields);
    // A field value as sent: numbers in their shortest decimal form ("0", "-1", "7", "0.5").
    static QString fieldText(const QVariant &value);
    // A reply body read in one pass: blank -> a null root; false with a description when it is
    // not well-formed XML or not acceptable. Elements down to `entryDepth` below the root are
    // entries, kept with their child elements; an entry at that depth keeps its child elements
    // as fields (name and own text). Comments and processing instructions are dropped, texts
    // trimmed.
    static bool parseReply(const QByteArray &body, XmlEntry *root, QString *error,
                           int entryDepth = 1);
};
