#include "HttpRespHandlers.h"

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

// Gives every visitor entry its state and its two clock texts, in the language whose texts are
// given; touches the reply alone, so it may run where the reply was read.
void completeVisitors(XmlEntry &reply, const QHash<QString, QString> &stateTexts) {
    for (XmlEntry entry : reply.children(u"Visitor", XmlEntry::Match::NoNamespace)) {
        const QString key = VisitorsEntry::stateKey(entry);
        // No state due: a `state` the reply itself carries goes too, or the row would show it.
        entry.set(
            {{true, u"state", stateTexts.value(key), XmlEntry::Match::NoNamespace, key.isEmpty()},
             {false, u"FormattedTimeOnPage",
              VisitorsEntry::clockText(entry, QStringLiteral("TimeOnPage"))},
             {false, u"FormattedTimeOnSite",
              VisitorsEntry::clockText(entry, QStringLiteral("TimeOnSite"))}});
    }
}
} // namespace

ReplyPreparer HttpRespHandlers::visitorsTrackingPreparer() {
    // A large reply's visitors are completed on the worker that read it, in the language of
    // the moment the request went out.
    m_stateTexts = std::make_shared<StateTexts>();
    m_stateTexts->asked = stateTextsNow();
    return {1, [texts = m_stateTexts](XmlEntry &reply) {
                completeVisitors(reply, texts->asked);
                texts->done = true;
            }};
}

void HttpRespHandlers::visitorsTrackingResultHandler(const XmlEntry &reply) {
    // The texts follow the language of the moment: a reply completed in another language (it
    // changed while the reply was on its way) is given its states again.
    const QHash<QString, QString> stateTexts = stateTextsNow();
    XmlEntry visitors = reply;
    const bool prepared = m_stateTexts && m_stateTexts->done;
    if (!prepared || m_stateTexts->asked != stateTexts)
        completeVisitors(visitors, stateTexts);
    // Rows of visitors that stay keep their place, so the list neither jumps nor loses its
    // highlighted row.
    ConvoloMobile::instance()->visitorsXMLList()->setEntries(
        reply.children(u"Visitor", XmlEntry::Match::NoNamespace));
    m_stateTexts.reset();
}

void HttpRespHandlers::sendMessageToThisUserResultHandler(const XmlEntry &) {
    // A plain notice: the reply itself is not read.
    CustomCallout::show<InformationView>(
        ConvoloMobile::instance()->resManager()->getString(
            QStringLiteral("resources"), QStringLiteral("LABEL_TITLE_MESSAGE_SENT")),
        true);
}
