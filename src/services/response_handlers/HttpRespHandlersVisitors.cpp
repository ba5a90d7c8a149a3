#include "HttpRespHandlers.h"

#include "ConvoloMobile.h"
#include "CustomCallout.h"
#include "MessageViews.h"
#include "ResourceManager.h"
#include "VisitorsEntry.h"
#include "XMLList.h"

// Visitor tracking and private message replies.

void HttpRespHandlers::visitorsTrackingResultHandler(const QDomDocument &reply) {
    ConvoloMobile *app = ConvoloMobile::instance();
    ResourceManager *texts = app->resManager();
    const QString table = QStringLiteral("resources");

    QList<QDomElement> visitors;
    const QDomElement root = reply.documentElement();
    for (QDomElement entry = root.firstChildElement(); !entry.isNull();
         entry = entry.nextSiblingElement()) {
        if (!VisitorsEntry::isNamed(entry, QStringLiteral("Visitor")))
            continue;
        // Looked up now, so the texts follow the language of the moment.
        const QString key = VisitorsEntry::stateKey(entry);
        if (!key.isEmpty())
            entry.setAttribute(QStringLiteral("state"), texts->getString(table, key));
        VisitorsEntry::setChildText(entry, QStringLiteral("FormattedTimeOnPage"),
                                    VisitorsEntry::clockText(entry, QStringLiteral("TimeOnPage")));
        VisitorsEntry::setChildText(entry, QStringLiteral("FormattedTimeOnSite"),
                                    VisitorsEntry::clockText(entry, QStringLiteral("TimeOnSite")));
        visitors.append(entry);
    }
    // Rows of visitors that stay keep their place, so the list neither jumps nor loses its
    // highlighted row.
    app->visitorsXMLList()->setEntries(visitors);
}

void HttpRespHandlers::sendMessageToThisUserResultHandler(const QDomDocument &) {
    // A plain notice: the reply itself is not read.
    CustomCallout::show<InformationView>(
        ConvoloMobile::instance()->resManager()->getString(
            QStringLiteral("resources"), QStringLiteral("LABEL_TITLE_MESSAGE_SENT")),
        true);
}
