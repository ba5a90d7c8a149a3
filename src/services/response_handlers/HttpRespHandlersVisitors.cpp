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

// Gives every visitor entry of the reply its state and its two clock texts; the entries in
// document order. Touches the reply alone, so it may run off the event thread.
QList<QDomElement> completeVisitors(const QDomDocument &reply,
                                    const QHash<QString, QString> &stateTexts) {
    QList<QDomElement> visitors;
    const QDomElement root = reply.documentElement();
    for (QDomElement entry = root.firstChildElement(); !entry.isNull();
         entry = entry.nextSiblingElement()) {
        if (!VisitorsEntry::isNamed(entry, QStringLiteral("Visitor")))
            continue;
        const QString key = VisitorsEntry::stateKey(entry);
        if (!key.isEmpty())
            entry.setAttribute(QStringLiteral("state"), stateTexts.value(key));
        VisitorsEntry::setChildText(entry, QStringLiteral("FormattedTimeOnPage"),
                                    VisitorsEntry::clockText(entry, QStringLiteral("TimeOnPage")));
        VisitorsEntry::setChildText(entry, QStringLiteral("FormattedTimeOnSite"),
                                    VisitorsEntry::clockText(entry, QStringLiteral("TimeOnSite")));
        visitors.append(entry);
    }
    return visitors;
}
} // namespace

ReplyPreparer HttpRespHandlers::visitorsTrackingPreparer() {
    m_prepared = std::make_shared<Prepared>();
    m_prepared->stateTexts = stateTextsNow();
    return [prepared = m_prepared](QDomDocument &reply) {
        prepared->visitors = XMLList::prepare(completeVisitors(reply, prepared->stateTexts));
        prepared->done = true;
    };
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
