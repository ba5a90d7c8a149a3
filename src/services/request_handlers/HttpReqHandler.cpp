#include "HttpReqHandler.h"

#include "ReplyQueue.h"
#include "ReplyScan.h"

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
quint64 s_serial = 0;

void tell(ExchangeEvent::Kind kind, quint64 serial, const QString &url,
          const QString &description = QString(), const FormFields &fields = {}) {
    if (s_observer)
        s_observer(ExchangeEvent{kind, serial, url, fields, description});
}

// Elements in one reply; far above any real reply, well below what exhausts memory.
constexpr qint64 MAX_REPLY_ELEMENTS = 500000;

bool isBlank(const QByteArray &body) {
    const qsizetype from = body.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    // The white space QByteArray::trimmed() takes away, looked for in place: a trimmed copy of
    // a large reply would cost a copy of the whole.
    return std::all_of(body.cbegin() + from, body.cend(),
                       [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// Refuses what would make the document parser recurse too deep or allocate without bound.
bool withinLimits(const QByteArray &body, QString *error) {
    QXmlStreamReader reader(body);
    int depth = 0;
    qint64 elements = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > HttpReqHandler::MAX_REPLY_DEPTH) {
                *error = QStringLiteral("The server's reply is nested too deeply.");
                return false;
            }
            if (++elements > MAX_REPLY_ELEMENTS) {
                *error = QStringLiteral("The server's reply has too many elements.");
                return false;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    // Well-formedness is judged (and described) by the document parser itself.
    return true;
}

// Drops comments and processing instructions, trims text, removes white-space-only text.
// Iterative, so the depth of the document does not matter here.
void normalise(QDomNode root) {
    QList<QDomNode> stack{root};
    while (!stack.isEmpty()) {
        QDomNode parent = stack.takeLast();
        QDomNode child = parent.firstChild();
        while (!child.isNull()) {
            QDomNode next = child.nextSibling();
            switch (child.nodeType()) {
            case QDomNode::CommentNode:
            case QDomNode::ProcessingInstructionNode:
                parent.removeChild(child);
                break;
            case QDomNode::TextNode:
            case QDomNode::CDATASectionNode: {
                const QString trimmed = child.nodeValue().trimmed();
                if (trimmed.isEmpty())
                    parent.removeChild(child);
                else if (trimmed.size() != child.nodeValue().size())
                    child.setNodeValue(trimmed);
                break;
            }
            case QDomNode::ElementNode:
                stack.append(child);
                break;
            default:
                break;
            }
            child = next;
        }
    }
}

// What a document needs when its text is known to be trimmed already: no instruction (the XML
// declaration) or comment beside the root.
void dropTopLevelMarkup(QDomDocument &document) {
    QDomNode child = document.firstChild();
    while (!child.isNull()) {
        const QDomNode next = child.nextSibling();
        if (child.isProcessingInstruction() || child.isComment())
            document.removeChild(child);
        child = next;
    }
}

// `certificateProblem`: why the server's certificate was refused, when it was.
QString describeFailure(QNetworkReply *reply, const QString &certificateProblem) {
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
    s_timeout = milliseconds;
}

int HttpReqHandler::transferTimeout() {
    return s_timeout;
}

void HttpReqHandler::setObserver(ExchangeObserver observer) {
    s_observer = std::move(observer);
}

QString HttpReqHandler::fieldText(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return QString::number(d);
        if (d == std::floor(d) && std::fabs(d) < 9007199254740992.0)
            return QString::number(qint64(d));
        return QString::number(d, 'f', QLocale::FloatingPointShortest);
    }
    default:
        return value.toString();
    }
}

QByteArray HttpReqHandler::formBody(const FormFields &fields) {
    QByteArray body;
    for (const auto &field : fields) {
        if (!field.second.isValid())
            continue;
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(field.first);
        body += '=';
        body += QUrl::toPercentEncoding(fieldText(field.second));
    }
    return body;
}

bool HttpReqHandler::parseReply(const QByteArray &body, QDomDocument *document, QString *error,
                                const ReplyPieces::EntryStep &eachEntry, int entryDepth,
                                const ReplyPieces::Recall &recall) {
    *document = QDomDocument();
    if (isBlank(body))
        return true;
    if (body.size() > MAX_REPLY_BYTES) {
        *error = QStringLiteral("The server's reply is too large.");
        return false;
    }
    // A plain UTF-8 reply (what servers send) is checked by a quick look at its bytes, which
    // also trims its text and finds where a large one may be cut; anything else takes the full
    // reader pass and a walk over the parsed document.
    ReplyScan::Reading reading;
    if (body.size() >= PIECES_FROM_BYTES) {
        reading.pieceBytes = qMax(qsizetype(4 * 1024), body.size() / (2 * ReplyPieces::workers()));
        reading.maxDepth = ReplyPieces::cutDepth(eachEntry, entryDepth);
        if (recall && eachEntry)
            reading.entryDepth = qBound(1, entryDepth, 2);
    }
    const ReplyScan scan = ReplyScan::of(body, &reading);
    QByteArray trimmed;
    bool walkDocument = true;
    if (scan.exact) {
        if (scan.depth > MAX_REPLY_DEPTH) {
            *error = QStringLiteral("The server's reply is nested too deeply.");
            return false;
        }
        if (scan.elements > MAX_REPLY_ELEMENTS) {
            *error = QStringLiteral("The server's reply has too many elements.");
            return false;
        }
        if (!scan.markup) {
            trimmed = std::move(reading.trimmed);
            walkDocument = scan.edgeSpace && trimmed.isEmpty();
        }
    } else if (!withinLimits(body, error)) {
        return false;
    }
    const QByteArray &source = trimmed.isEmpty() ? body : trimmed;
    // A large reply that needs no walk afterwards is read in pieces at once; a piece that is
    // not well-formed leaves the whole to the ordinary parse, which tells why.
    bool stepped = false;
    if (!walkDocument && !reading.cuts.isEmpty())
        stepped = ReplyPieces::parse(source, reading.cuts, document, eachEntry, entryDepth,
                                     reading.entries, recall);
    if (!stepped) {
        QString message;
        int line = 0;
        int column = 0;
        bool parsed = document->setContent(source, true, &message, &line, &column);
        if (!parsed && !trimmed.isEmpty()) { // described by the body as it came
            parsed = document->setContent(body, true, &message, &line, &column);
            walkDocument = true;
        }
        if (!parsed) {
            *document = QDomDocument();
            *error =
                QStringLiteral("The server's reply is not well-formed XML (line %1, column %2: %3)")
                    .arg(line)
                    .arg(column)
                    .arg(message);
            return false;
        }
    }
    if (walkDocument)
        normalise(*document);
    else
        dropTopLevelMarkup(*document);
    if (eachEntry && !stepped)
        ReplyPieces::forEachEntry(*document, entryDepth, eachEntry, ReplyPieces::WHOLE);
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
    if (url.isEmpty() || method.isEmpty() || !resultHandler || !faultHandler)
        return;

    QNetworkAccessManager *manager = networkAccessManager();
    const quint64 serial = ++s_serial;
    tell(ExchangeEvent::Kind::Sent, serial, url, QString(), fields);
    const QUrl target(url);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || target.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // Only a web server is asked; never a local file or resource named by the address.
        QTimer::singleShot(0, manager, [faultHandler, url, serial] {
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
                         if (!errors.isEmpty() && state->certificateProblem.isEmpty())
                             state->certificateProblem = errors.constFirst().errorString();
                     });
#endif

    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, state](qint64 received, qint64 total) {
                         if (!state->tooLarge &&
                             (received > MAX_REPLY_BYTES || total > MAX_REPLY_BYTES)) {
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
            const auto fault = [&](const QString &description) {
                queue->deliverFault(description, toldFault);
            };
            if (state->tooLarge) {
                fault(QStringLiteral("The server's reply is too large."));
                return;
            }
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QUrl redirect =
                reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
            if (status >= 300 && status <= 399 && !redirect.isEmpty()) {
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
            if (status < 200 || status > 299) {
                fault(QStringLiteral("The server answered with HTTP status %1.").arg(status));
                return;
            }
            ResultHandler toldResult = [url, serial, resultHandler](const QDomDocument &document) {
                tell(ExchangeEvent::Kind::Result, serial, url);
                resultHandler(document);
            };
            queue->deliver(reply->readAll(), std::move(toldResult), std::move(toldFault), prepare);
        });
}
