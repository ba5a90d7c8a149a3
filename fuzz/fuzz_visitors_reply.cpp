// Visitor tracking replies through the parse step and their handler into the visitors list:
// every listed visitor has its two clock texts and either no state or one of the five state
// texts.
#include "FuzzHarness.h"

#include "ConvoloMobile.h"
#include "HttpRespHandlers.h"
#include "ResourceManager.h"
#include "XMLList.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
// Reads the shared visitors list as the last reply left it and aborts at the first entry that
// breaks a rule; an empty list passes.
void checkVisitors() {
    ConvoloMobile *app = ConvoloMobile::instance();
    QStringList states;
    // The state attribute is compared with the texts the resource manager returns, not with these
    // keys, so they are looked up again on each call.
    for (const char *key : {"VISITOR_TRACKING_STATE_TRANSFERRED", "VISITOR_TRACKING_STATE_ATTENDED",
                            "VISITOR_TRACKING_STATE_PENDING", "VISITOR_TRACKING_STATE_CHATTING",
                            "VISITOR_TRACKING_STATE_BROWSING"})
        states.append(
            app->resManager()->getString(QStringLiteral("resources"), QString::fromLatin1(key)));
    // Two digits per part and hours up to 23: "07:05:09" matches, while "7:05:09", "24:00:00" and
    // an empty text do not.
    static const QRegularExpression clock(
        QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$"));
    for (const XmlEntry &visitor : app->visitorsXMLList()->entries()) {
        if (visitor.isNull())
            Fuzz::fail(QStringLiteral("a null entry in the visitors list"));
        for (const QString &name :
             {QStringLiteral("FormattedTimeOnPage"), QStringLiteral("FormattedTimeOnSite")}) {
            const QString text = visitor.childText(name, XmlEntry::Match::NoNamespace);
            if (!clock.match(text).hasMatch())
                Fuzz::fail(QStringLiteral("visitor %1 has %2 \"%3\"")
                               .arg(visitor.attribute(u"ID"), name, text.left(80)));
        }
        // A missing attribute is accepted, but one that is present must equal a listed text
        // exactly.
        if (visitor.hasAttribute(u"state") && !states.contains(visitor.attribute(u"state")))
            Fuzz::fail(QStringLiteral("visitor %1 has the state \"%2\"")
                           .arg(visitor.attribute(u"ID"), visitor.attribute(u"state").left(80)));
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    Fuzz::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const Fuzz::Input input;
    // The list is not reset between bodies, so a later reply meets the visitors an earlier one
    // left.
    for (const QByteArray &body : Fuzz::replies(data, size)) {
        // Both callbacks hold a share of this object, so it lives as long as either of them does.
        auto handlers = std::make_shared<HttpRespHandlers>();
        Fuzz::deliver(
            body, handlers->visitorsTrackingPreparer(),
            [handlers](const XmlEntry &reply) { handlers->visitorsTrackingResultHandler(reply); },
            [handlers](const QString &fault) { handlers->visitorsTrackingFaultHandler(fault); });
        // Events left by the handler run first, so the check sees their effect too.
        Fuzz::settle();
        checkVisitors();
    }
    return 0;
}
