#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>
#include <type_traits>

#include "ReplyPieces.h"

class QNetworkAccessManager;

// Named form fields in the order they are set. A field whose value is an invalid QVariant is
// absent and not sent; numbers go out in their shortest decimal form.
using FormFields = QList<QPair<QString, QVariant>>;
using ResultHandler = std::function<void(const QDomDocument &reply)>;
using FaultHandler = std::function<void(const QString &description)>;
// Work on a parsed reply that needs nothing but the reply, done before its result handler runs
// and, for a large reply, off the event thread: it must touch nothing else that the event thread
// uses. `eachEntry` is given every entry (an element `entryDepth` levels below the root: 1 for
// the root's children, 2 for theirs), perhaps on several workers at once, each entry alone (it
// may read and change that entry's subtree only); `whole` then has the whole reply, but for the
// entries `recall` knew, which `eachEntry` was told of in their place.
struct ReplyPreparer {
    ReplyPieces::EntryStep eachEntry;
    std::function<void(QDomDocument &reply)> whole;
    int entryDepth = 1;
    ReplyPieces::Recall recall;

    ReplyPreparer() = default;
    template <typename F,
              typename = std::enable_if_t<std::is_invocable_r_v<void, F &, QDomDocument &>>>
    ReplyPreparer(F wholeStep) // NOLINT: a lambda for the whole reply is a preparer
        : whole(std::move(wholeStep)) {}
    ReplyPreparer(ReplyPieces::EntryStep entryStep, std::function<void(QDomDocument &)> wholeStep,
                  int depth = 1, ReplyPieces::Recall knownEntries = {})
        : eachEntry(std::move(entryStep))
        , whole(std::move(wholeStep))
        , entryDepth(depth)
        , recall(std::move(knownEntries)) {}
    explicit operator bool() const { return eachEntry || whole; }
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
    // A reply body as a document: blank -> an empty document; false with a description when it
    // is not well-formed XML or not acceptable. Comments and processing instructions are
    // dropped, text nodes trimmed, white-space-only text removed. `eachEntry`, when set, is given
    // every entry `entryDepth` levels below the root (a large reply is read in pieces on several
    // workers); with `recall`, entries it knows are left out of the pieces read and of the
    // document (see ReplyPieces::Recall).
    static bool parseReply(const QByteArray &body, QDomDocument *document, QString *error,
                           const ReplyPieces::EntryStep &eachEntry = {}, int entryDepth = 1,
                           const ReplyPieces::Recall &recall = {});
    // Bodies this large or larger are read in pieces (when their form allows).
    static constexpr qint64 PIECES_FROM_BYTES = 24 * 1024;
};
