#include "HttpRespHandlers.h"
#include "HttpRespHandlersPrepared.h"

#include "ConvoloMobile.h"
#include "CustomCallout.h"
#include "MessageViews.h"
#include "ResourceManager.h"
#include "VisitorsEntry.h"
#include "XMLList.h"

// Visitor tracking and private message replies.

namespace {
const char *const kStateKeys[] = {
    "VISITOR_TRACKING_STATE_TRANSFERRED", "VISITOR_TRACKING_STATE_ATTENDED",
    "VISITOR_TRACKING_STATE_PENDING",     "VISITOR_TRACKING_STATE_CHATTING",
    "VISITOR_TRACKING_STATE_BROWSING",
};

// The state texts in the language of the moment (the event thread's lookup).
QHash<QString, QString> stateTextsNow() {
    ResourceManager *texts = ConvoloMobile::instance()->resManager();
    QHash<QString, QString> out;
    for (const char *key : kStateKeys) {
        const QString k = QString::fromLatin1(key);
        out.insert(k, texts->getString(QStringLiteral("resources"), k));
    }
    return out;
}

// Gives a visitor entry its state and its two clock texts; anything else is left alone.
// Touches that entry alone, so it may run off the event thread.
void completeVisitor(QDomElement &entry, const QHash<QString, QString> &stateTexts) {
    if (!VisitorsEntry::isNamed(entry, QStringLiteral("Visitor")))
        return;
    const QString key = VisitorsEntry::stateKey(entry);
    if (!key.isEmpty())
        entry.setAttribute(QStringLiteral("state"), stateTexts.value(key));
    VisitorsEntry::setChildText(entry, QStringLiteral("FormattedTimeOnPage"),
                                VisitorsEntry::clockText(entry, QStringLiteral("TimeOnPage")));
    VisitorsEntry::setChildText(entry, QStringLiteral("FormattedTimeOnSite"),
                                VisitorsEntry::clockText(entry, QStringLiteral("TimeOnSite")));
}

// The visitor entries of the reply, in document order.
QList<QDomElement> visitorEntries(const QDomDocument &reply) {
    QList<QDomElement> visitors;
    const QDomElement root = reply.documentElement();
    for (QDomElement entry = root.firstChildElement(); !entry.isNull();
         entry = entry.nextSiblingElement()) {
        if (VisitorsEntry::isNamed(entry, QStringLiteral("Visitor")))
            visitors.append(entry);
    }
    return visitors;
}

QList<QDomElement> completeVisitors(const QDomDocument &reply,
                                    const QHash<QString, QString> &stateTexts) {
    QList<QDomElement> visitors = visitorEntries(reply);
    for (QDomElement &entry : visitors)
        completeVisitor(entry, stateTexts);
    return visitors;
}

// The pieces' visitors in order.
XMLList::Prepared joined(ByPiece<XMLList::Prepared> &pieces) {
    XMLList::Prepared all;
    for (const auto &piece : pieces.take())
        all.append(piece.second);
    return all;
}
} // namespace

ReplyPreparer HttpRespHandlers::visitorsTrackingPreparer() {
    m_prepared = std::make_shared<Prepared>();
    m_prepared->stateTexts = stateTextsNow();
    // Each entry is completed, and prepared for the list, where its piece of a large reply is
    // read, on several workers: no second round of work once the pieces are in one document.
    auto pieces = std::make_shared<ByPiece<XMLList::Prepared>>();
    return {[prepared = m_prepared, pieces](QDomElement &entry, int piece,
                                            const ReplyPieces::EntryText &) {
                completeVisitor(entry, prepared->stateTexts);
                if (VisitorsEntry::isNamed(entry, QStringLiteral("Visitor")))
                    pieces->of(piece).append(entry);
            },
            [prepared = m_prepared, pieces](QDomDocument &) {
                prepared->visitors = joined(*pieces);
                prepared->done = true;
            }};
}

void HttpRespHandlers::visitorsTrackingResultHandler(const QDomDocument &reply) {
    ConvoloMobile *app = ConvoloMobile::instance();
    // The texts follow the language of the moment: a reply prepared in another language (it
    // changed while the reply was on its way) is given its states again.
    const QHash<QString, QString> stateTexts = stateTextsNow();
    // Rows of visitors that stay keep their place, so the list neither jumps nor loses its
    // highlighted row.
    if (m_prepared && m_prepared->done && m_prepared->stateTexts == stateTexts)
        app->visitorsXMLList()->setEntries(m_prepared->visitors);
    else
        app->visitorsXMLList()->setEntries(completeVisitors(reply, stateTexts));
    m_prepared.reset();
}

void HttpRespHandlers::sendMessageToThisUserResultHandler(const QDomDocument &) {
    // A plain notice: the reply itself is not read.
    CustomCallout::show<InformationView>(
        ConvoloMobile::instance()->resManager()->getString(
            QStringLiteral("resources"), QStringLiteral("LABEL_TITLE_MESSAGE_SENT")),
        true);
}
