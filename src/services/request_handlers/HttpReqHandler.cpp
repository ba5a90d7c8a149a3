/*
 * Sends form-encoded POST requests and turns XML replies into XmlEntry trees. invokeHttpService()
 * checks the address, encodes the fields with formBody() and, when the reply finishes, sorts the
 * outcome into one result or one fault, which goes to the ReplyQueue. parseReply() reads a body in
 * a single pass and uses none of the file's shared state. That state (manager, timeout, observer
 * and serial number) serves all requests and has no lock, so requests belong on the manager's
 * thread.
 */
#include "HttpReqHandler.h"

#include "ReplyQueue.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#if QT_CONFIG(ssl)
#include <QSslError>
#endif
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {
Q_LOGGING_CATEGORY(lcNet, "convolo.net", QtWarningMsg)

QNetworkAccessManager *s_manager = nullptr;
int s_timeout = 30000;
ExchangeObserver s_observer;
// Raised before each use, so the first exchange is 1; it ties a Sent event to the Result or Fault
// that follows.
quint64 s_serial = 0;

// Does nothing without an observer. Only Sent events carry the fields, and only Fault events a
// description.
void tell(ExchangeEvent::Kind kind, quint64 serial, const QString &url,
          const QString &description = QString(), const FormFields &fields = {}) {
    if (s_observer)
        s_observer(ExchangeEvent{kind, serial, url, fields, description});
}

// Elements in one reply; far above any real reply, well below what exhausts memory.
constexpr qint64 MAX_REPLY_ELEMENTS = 500000;

// True for an empty body as well, and for one holding just a UTF-8 byte order mark, whose three
// bytes are skipped.
bool isBlank(const QByteArray &body) {
    const qsizetype from = body.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    // The white space QByteArray::trimmed() takes away, looked for in place: a trimmed copy of
    // a large reply would cost a copy of the whole.
    return std::all_of(body.cbegin() + from, body.cend(),
                       [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// One open element while a reply is read: its own text so far, and the run of text being read
// (a run ends at a child, comment or CDATA section, and is trimmed by itself).
struct Open {
    QString text;
    QString run;
};

// `certificateProblem`: why the server's certificate was refused, when it was.
QString describeFailure(QNetworkReply *reply, const QString &certificateProblem) {
    // Running into the transfer timeout shows up as a cancelled operation. The abort for an
    // oversized reply would look the same, so the caller deals with that case before it asks here.
    if (reply->error() == QNetworkReply::OperationCanceledError)
        return QStringLiteral("The server did not answer in time.");
    if (reply->error() == QNetworkReply::SslHandshakeFailedError && !certificateProblem.isEmpty())
        //% "The server's certificate is not trusted (%1), so nothing was sent. Please check "
        //% "the server address, or ask the server's administrator for a certificate that this "
        //% "device trusts."
        return qtTrId("NET_CERTIFICATE_NOT_TRUSTED").arg(certificateProblem);
    return reply->errorString();
}
} // namespace

QNetworkAccessManager *HttpReqHandler::networkAccessManager() {
    // Made at the first request unless one was set before; after setNetworkAccessManager(nullptr)
    // the next request makes a new one.
    if (!s_manager) {
        s_manager = new QNetworkAccessManager;
        // Cookies are kept in memory for the run only.
        s_manager->setCookieJar(new QNetworkCookieJar(s_manager));
    }
    return s_manager;
}

void HttpReqHandler::setNetworkAccessManager(QNetworkAccessManager *manager) {
    s_manager = manager;
}

void HttpReqHandler::setTransferTimeout(int milliseconds) {
    // Read as each request is built, so requests already under way keep the limit they started
    // with.
    s_timeout = milliseconds;
}

int HttpReqHandler::transferTimeout() {
    return s_timeout;
}

void HttpReqHandler::setObserver(ExchangeObserver observer) {
    s_observer = std::move(observer);
}

// Writes numbers without an exponent or a needless fraction: 5.0 becomes "5", 0.25 stays "0.25"
// and 0.0000001 does not turn into "1e-07". Types other than double and float use QVariant's own
// text.
QString HttpReqHandler::fieldText(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return QString::number(d);
        // The bound is 2 to the power of 53; whole doubles below it convert to qint64 exactly, and
        // the cast cannot overflow.
        if (d == std::floor(d) && std::fabs(d) < 9007199254740992.0)
            return QString::number(qint64(d));
        return QString::number(d, 'f', QLocale::FloatingPointShortest);
    }
    default:
        return value.toString();
    }
}

// Keeps the order of the fields. An invalid QVariant leaves its field out, whereas an empty string
// is sent as a name with nothing after the equals sign. Fields a=1, b invalid and c="x y" give
// "a=1&c=x%20y".
QByteArray HttpReqHandler::formBody(const FormFields &fields) {
    QByteArray body;
    for (const auto &field : fields) {
        if (!field.second.isValid())
            continue;
        // Asks the body rather than the loop position, so a skipped first field leaves no leading
        // separator.
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(field.first);
        body += '=';
        body += QUrl::toPercentEncoding(fieldText(field.second));
    }
    return body;
}

// Works by depth, with the root at 0. Elements down to entryDepth become entries, those one level
// deeper become child fields of the entry around them, and anything below that is checked and
// counted but not kept. With entryDepth 1, a list holding items holding names yields a root, one
// entry per item and one field per name. A blank body is a success with an empty root; on failure
// *root is empty and *error is set.
bool HttpReqHandler::parseReply(const QByteArray &body, XmlEntry *root, QString *error,
                                int entryDepth) {
    *root = XmlEntry();
    if (isBlank(body))
        return true;
    if (body.size() > MAX_REPLY_BYTES) {
        *error = QStringLiteral("The server's reply is too large.");
        return false;
    }
    // The depth sizes the two vectors below and indexes them, so it is brought into range first.
    entryDepth = qBound(0, entryDepth, MAX_REPLY_DEPTH);
    QXmlStreamReader reader(body);
    // Elements at or above the entries' depth are built; their children's texts are kept.
    std::vector<XmlEntry::Builder> builders(size_t(entryDepth) + 1);
    // One longer than the builders, because fields collect a run of text too but have no builder
    // of their own.
    std::vector<Open> open(size_t(entryDepth) + 2);
    const int fieldDepth = entryDepth + 1;
    // Outside the root; the first start tag raises it to 0.
    int depth = -1;
    qint64 elements = 0;
    // Closes the run at depth `at`. A field's text goes straight to its entry's builder, while an
    // entry's own text gathers in `text` until its end tag. Runs of white space alone vanish, so
    // indentation between elements leaves no trace; an entry's " a ", a comment and " b " give
    // "ab".
    const auto endRun = [&](int at) {
        Open &o = open[size_t(at)];
        const QStringView trimmed = QStringView(o.run).trimmed();
        if (!trimmed.isEmpty()) {
            if (at == fieldDepth)
                builders[size_t(entryDepth)].addChildText(trimmed);
            else
                o.text.append(trimmed);
        }
        o.run.resize(0);
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // `depth` is still the parent's here: its text before this child is closed before the
            // child's begins.
            if (depth >= 0 && depth <= fieldDepth)
                endRun(depth);
            ++depth;
            // Depth counts from 0, so exactly MAX_REPLY_DEPTH nested levels pass and the next one
            // is refused.
            if (depth >= MAX_REPLY_DEPTH) {
                *error = QStringLiteral("The server's reply is nested too deeply.");
                return false;
            }
            if (++elements > MAX_REPLY_ELEMENTS) {
                *error = QStringLiteral("The server's reply has too many elements.");
                return false;
            }
            const bool namespaced = !reader.namespaceUri().isEmpty();
            if (depth <= entryDepth) {
                XmlEntry::Builder &b = builders[size_t(depth)];
                b.start(reader.qualifiedName(), namespaced);
                const QXmlStreamAttributes attributes = reader.attributes();
                for (const QXmlStreamAttribute &a : attributes) {
                    // Attributes with a prefix or a namespace are left out.
                    if (a.namespaceUri().isEmpty() && a.prefix().isEmpty())
                        b.addAttribute(a.name(), a.value());
                }
                // Siblings at the same depth share this slot, so the text of the one before must
                // go.
                open[size_t(depth)].text.resize(0);
            } else if (depth == fieldDepth) {
                builders[size_t(entryDepth)].beginChild(reader.qualifiedName(), namespaced);
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            // Comes before endChild() and addText(), since the last run of text is still waiting
            // in its buffer.
            if (depth <= fieldDepth)
                endRun(depth);
            if (depth == fieldDepth) {
                builders[size_t(entryDepth)].endChild();
            } else if (depth <= entryDepth) {
                // Children end before their parents, so each finished entry goes into the builder
                // one level up, and the root, which ends last, becomes the result.
                XmlEntry::Builder &b = builders[size_t(depth)];
                b.addText(open[size_t(depth)].text);
                const XmlEntry entry = b.finish();
                if (depth == 0)
                    *root = entry;
                else
                    builders[size_t(depth) - 1].addEntry(entry);
            }
            // Lowered last, because the steps above use the depth of the element that is ending.
            --depth;
            break;
        case QXmlStreamReader::Characters:
            // Text below the field level is dropped: with entryDepth 1, fields are at depth 2 and
            // text at depth 3 is ignored.
            if (depth >= 0 && depth <= fieldDepth) {
                if (reader.isCDATA()) {
                    endRun(depth);
                    open[size_t(depth)].run.append(reader.text());
                    endRun(depth);
                } else {
                    open[size_t(depth)].run.append(reader.text());
                }
            }
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            // Comments and instructions may also stand outside the root, where depth is -1 and
            // there is no run to end.
            if (depth >= 0 && depth <= fieldDepth)
                endRun(depth);
            break;
        default:
            break;
        }
    }
    // An error can come after the root has closed, from stray content behind it, so a root already
    // filled in is emptied again.
    if (reader.hasError()) {
        *root = XmlEntry();
        *error =
            QStringLiteral("The server's reply is not well-formed XML (line %1, column %2: %3)")
                .arg(reader.lineNumber())
                .arg(reader.columnNumber())
                .arg(reader.errorString());
        return false;
    }
    return true;
}

void HttpReqHandler::deliverReply(const QByteArray &body, ResultHandler resultHandler,
                                  FaultHandler faultHandler, ReplyPreparer prepare) {
    ReplyQueue::instance()->deliver(body, std::move(resultHandler), std::move(faultHandler),
                                    std::move(prepare));
}

void HttpReqHandler::invokeHttpService(const QString &url, const QString &method,
                                       const FormFields &fields, ResultHandler resultHandler,
                                       FaultHandler faultHandler, ReplyPreparer prepare) {
    // Such a call ends silently: no request, no event for the observer and no handler run.
    if (url.isEmpty() || method.isEmpty() || !resultHandler || !faultHandler)
        return;

    QNetworkAccessManager *manager = networkAccessManager();
    const quint64 serial = ++s_serial;
    // Told before the address is checked, so a refused address still shows up as Sent followed by
    // Fault.
    tell(ExchangeEvent::Kind::Sent, serial, url, QString(), fields);
    const QUrl target(url);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || target.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // Only a web server is asked; never a local file or resource named by the address.
        QTimer::singleShot(0, manager, [faultHandler, url, serial] {
            // Runs from the event loop, so the caller never sees its fault handler run inside
            // invokeHttpService(). With the manager as context, the call is dropped if the manager
            // goes first.
            const QString description = QStringLiteral(
                "The server address must begin with http:// or https:// and name a host.");
            tell(ExchangeEvent::Kind::Fault, serial, url, description);
            faultHandler(description);
        });
        return;
    }

    QNetworkRequest request(target);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(s_timeout);
    // A redirect is not followed: the client would repeat a POST as a GET without its fields
    // and hand the answer to that on as the reply.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = manager->post(request, formBody(fields));
    qCDebug(lcNet) << "POST" << target.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);

    // What the reply's callbacks tell each other. Each holds a share of it, so it lives as long as
    // their connections.
    struct State {
        bool done = false;
        bool tooLarge = false;
        QString certificateProblem;
    };
    auto state = std::make_shared<State>();

#if QT_CONFIG(ssl)
    // An untrusted certificate ends the request (nothing is sent); the errors are only read,
    // never ignored.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [state](const QList<QSslError> &errors) {
                         // Only the first error is kept, for describeFailure() to quote once the
                         // request has failed.
                         if (!errors.isEmpty() && state->certificateProblem.isEmpty())
                             state->certificateProblem = errors.constFirst().errorString();
                     });
#endif

    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, state](qint64 received, qint64 total) {
                         // An announced length over the limit ends the transfer early. `total` is
                         // -1 when the server gives no length, and then the bytes received decide.
                         if (!state->tooLarge &&
                             (received > MAX_REPLY_BYTES || total > MAX_REPLY_BYTES)) {
                             // Set before abort(), which emits finished() at once; without it the
                             // fault would read as a server that did not answer in time.
                             state->tooLarge = true;
                             reply->abort();
                         }
                     });
    QObject::connect(
        reply, &QNetworkReply::finished, reply,
        [reply, state, url, serial, resultHandler = std::move(resultHandler),
         faultHandler = std::move(faultHandler), prepare = std::move(prepare)] {
            reply->deleteLater();
            if (state->done)
                return;
            state->done = true;
            // The observer hears the outcome just before its handler runs, which for a large
            // reply is after it has been parsed on the worker.
            FaultHandler toldFault = [url, serial, faultHandler](const QString &description) {
                tell(ExchangeEvent::Kind::Fault, serial, url, description);
                faultHandler(description);
            };
            ReplyQueue *queue = ReplyQueue::instance();
            // Captures by reference, so it is for use inside this callback only. toldFault is
            // moved away in the last statement, after the last possible use of fault().
            const auto fault = [&](const QString &description) {
                queue->deliverFault(description, toldFault);
            };
            // The order of these tests matters: an oversized reply also carries a cancel error,
            // and a redirect left unfollowed carries no error, so both are caught before error()
            // is consulted.
            if (state->tooLarge) {
                fault(QStringLiteral("The server's reply is too large."));
                return;
            }
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QUrl redirect =
                reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
            if (status >= 300 && status <= 399 && !redirect.isEmpty()) {
                // The target may be relative, so it is resolved against the request's address;
                // "/login" is then shown with its host. Query and user info are kept out of the
                // message.
                fault(QStringLiteral("The server sent the request on to %1 instead of answering "
                                     "it. Please check the server address.")
                          .arg(reply->url().resolved(redirect).toDisplayString(
                              QUrl::RemoveQuery | QUrl::RemoveUserInfo)));
                return;
            }
            if (reply->error() != QNetworkReply::NoError) {
                fault(describeFailure(reply, state->certificateProblem));
                return;
            }
            // Qt reports 4xx and 5xx as errors, caught above; this takes the rest, such as a 3xx
            // without a target.
            if (status < 200 || status > 299) {
                fault(QStringLiteral("The server answered with HTTP status %1.").arg(status));
                return;
            }
            ResultHandler toldResult = [url, serial, resultHandler](const XmlEntry &reply) {
                tell(ExchangeEvent::Kind::Result, serial, url);
                resultHandler(reply);
            };
            // The body is taken out now, as the reply is deleted once control is back in the event
            // loop.
            queue->deliver(reply->readAll(), std::move(toldResult), std::move(toldFault), prepare);
        });
}
