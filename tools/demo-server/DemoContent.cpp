/*
 * Holds the material of a simulated bike shop and hands it out through plain functions: lists of
 * pages, departments, staff, conversations and visitors, plus the stock phrases a visitor replies
 * with. A list is built on the first call to its function and returned by const reference, so
 * callers share one unchanging copy. The lists refer to one another by value: staff and
 * conversations name a department by its number, and visitors and conversations share language
 * codes. titleForUrl() does the one search, matching an address against the page list.
 */
#include "DemoContent.h"

namespace DemoContent {

// The title of the first entry in pages() spells this name out again, so a new name has to be
// entered in both places.
QString siteName() {
    return QStringLiteral("Harbour Lane Bikes");
}

// A reserved documentation domain: nothing the demo shows points at a real site.
QString siteHost() {
    return QStringLiteral("https://shop.example.com");
}

// The home entry ends with a slash and the others do not, which titleForUrl() takes into account.
// It returns the first match, so a repeated address would hide the later title.
const QList<Page> &pages() {
    // A function-local static is set up once, on first use, even if several threads arrive
    // together, and the reference stays valid until the program shuts down. The other lists here
    // work the same way.
    static const QList<Page> list = {
        {siteHost() + QStringLiteral("/"), QStringLiteral("Harbour Lane Bikes - Home")},
        {siteHost() + QStringLiteral("/bikes/road"), QStringLiteral("Road bikes")},
        {siteHost() + QStringLiteral("/bikes/city"), QStringLiteral("City and e-bikes")},
        {siteHost() + QStringLiteral("/bikes/mountain"), QStringLiteral("Mountain bikes")},
        {siteHost() + QStringLiteral("/bikes/kids"), QStringLiteral("Kids' bikes")},
        {siteHost() + QStringLiteral("/accessories/helmets"), QStringLiteral("Helmets")},
        {siteHost() + QStringLiteral("/accessories/lights"), QStringLiteral("Lights & locks")},
        {siteHost() + QStringLiteral("/parts"), QStringLiteral("Spare parts")},
        {siteHost() + QStringLiteral("/workshop"), QStringLiteral("Workshop & repairs")},
        {siteHost() + QStringLiteral("/workshop/booking"), QStringLiteral("Book a service")},
        {siteHost() + QStringLiteral("/help/delivery"), QStringLiteral("Delivery & returns")},
        {siteHost() + QStringLiteral("/help/finance"), QStringLiteral("Pay in instalments")},
        {siteHost() + QStringLiteral("/cart"), QStringLiteral("Your basket")},
        {siteHost() + QStringLiteral("/contact"), QStringLiteral("Contact us")},
    };
    return list;
}

// These ids are what serviceId refers to in agents() and topics(). DemoService::usersXml() writes
// one staff group per row, so an agent with a number missing here would appear in no group.
const QList<Service> &services() {
    static const QList<Service> list = {{1, QStringLiteral("Sales")},
                                        {2, QStringLiteral("Workshop")}};
    return list;
}

const QList<AgentSeed> &agents() {
    // Status texts are matched by exact spelling: usersXml() leaves out an agent whose status
    // reads "Offline".
    static const QList<AgentSeed> list = {
        {1, QStringLiteral("demo"), QStringLiteral("Demo Operator"), 1, QStringLiteral("Offline")},
        {2, QStringLiteral("sam"), QStringLiteral("Sam P."), 1, QStringLiteral("Online")},
        {3, QStringLiteral("robin"), QStringLiteral("Robin K."), 2, QStringLiteral("Online")},
        {4, QStringLiteral("alex"), QStringLiteral("Alex M."), 2, QStringLiteral("Away")},
        {5, QStringLiteral("jo"), QStringLiteral("Jo T."), 1, QStringLiteral("Offline")},
    };
    return list;
}

// The codes used in visitors() (en, sp, pt, de) each have at least one conversation here, and a
// new code there needs a row here to be spoken. Spanish is written "sp" in both lists and has to
// stay the same in both. A row has two or three follow-ups, so code that walks them must go by the
// list's size.
const QList<Topic> &topics() {
    static const QList<Topic> list = {
        {1,
         QStringLiteral("en"),
         QStringLiteral("Hi! Do you have the Trail 29 mountain bike in a large frame?"),
         {QStringLiteral("Great. How long does delivery take?"),
          QStringLiteral("Can I pay in instalments?"),
          QStringLiteral("And is there a warranty on the frame?")},
         QStringLiteral("Thank you, that's everything I needed. Bye!")},
        {2,
         QStringLiteral("en"),
         QStringLiteral("Hello, my gears keep slipping. Can your workshop look at it this week?"),
         {QStringLiteral("Do I need to book, or can I just come in?"),
          QStringLiteral("Roughly how much is a full service?"),
          QStringLiteral("OK. Can I leave the bike overnight?")},
         QStringLiteral("Perfect, I'll bring it on Thursday. Thanks!")},
        {1,
         QStringLiteral("en"),
         QStringLiteral("I ordered a helmet last week and it's too small. How do I return it?"),
         {QStringLiteral("Do I pay for the return postage?"),
          QStringLiteral("Can I swap it for a larger size instead of a refund?")},
         QStringLiteral("Brilliant, thanks for your help.")},
        {1,
         QStringLiteral("en"),
         QStringLiteral(
             "I'm looking for a first bike for my 5-year-old. What size would you suggest?"),
         {QStringLiteral("Does it come with stabilisers?"),
          QStringLiteral("Which colours do you have in stock?")},
         QStringLiteral("Lovely, I'll order the red one. Bye!")},
        {1,
         QStringLiteral("sp"),
         QStringLiteral("Hola, ¿tenéis cascos para niños en talla S?"),
         {QStringLiteral("¿Cuánto tarda el envío a Valencia?"),
          QStringLiteral("¿Puedo pagar contra reembolso?")},
         QStringLiteral("¡Muchas gracias, adiós!")},
        {2,
         QStringLiteral("pt"),
         QStringLiteral("Olá! A bateria da minha City E2 dura pouco. Vocês fazem a troca?"),
         {QStringLiteral("Quanto custa uma bateria nova?"),
          QStringLiteral("Preciso marcar horário?")},
         QStringLiteral("Obrigada, até logo!")},
        {1,
         QStringLiteral("de"),
         QStringLiteral(
             "Hallo, meine Bestellung 48213 ist noch nicht angekommen. Können Sie nachsehen?"),
         {QStringLiteral("Bekomme ich eine Sendungsnummer?"),
          QStringLiteral("Und wenn es bis Freitag nicht da ist?")},
         QStringLiteral("Danke schön, tschüss!")},
        {2,
         QStringLiteral("en"),
         QStringLiteral("Quick one: do you fit tubeless tyres, and how long does it take?"),
         {QStringLiteral("Can you do it while I wait?"),
          QStringLiteral("Do you have 700x32 in stock?")},
         QStringLiteral("Great, see you soon.")},
    };
    return list;
}

// Visitors from countries whose language has no row in topics(), such as Japan or Italy, carry
// "en". The accented names and texts need this source to be read as UTF-8.
const QList<VisitorSeed> &visitors() {
    static const QList<VisitorSeed> list = {
        {QStringLiteral("Maria"), QStringLiteral("Spain"), QStringLiteral("sp")},
        {QStringLiteral("Tom"), QStringLiteral("United Kingdom"), QStringLiteral("en")},
        {QStringLiteral("Aiko"), QStringLiteral("Japan"), QStringLiteral("en")},
        {QStringLiteral("Lukas"), QStringLiteral("Germany"), QStringLiteral("de")},
        {QStringLiteral("Priya"), QStringLiteral("India"), QStringLiteral("en")},
        {QStringLiteral("Diego"), QStringLiteral("Mexico"), QStringLiteral("sp")},
        {QStringLiteral("Fatima"), QStringLiteral("Morocco"), QStringLiteral("en")},
        {QStringLiteral("Noah"), QStringLiteral("Canada"), QStringLiteral("en")},
        {QStringLiteral("Elena"), QStringLiteral("Italy"), QStringLiteral("en")},
        {QStringLiteral("Omar"), QStringLiteral("Egypt"), QStringLiteral("en")},
        {QStringLiteral("Grace"), QStringLiteral("Ireland"), QStringLiteral("en")},
        {QStringLiteral("Mateus"), QStringLiteral("Brazil"), QStringLiteral("pt")},
        {QStringLiteral("Sofia"), QStringLiteral("Portugal"), QStringLiteral("pt")},
        {QStringLiteral("Jonas"), QStringLiteral("Sweden"), QStringLiteral("en")},
        {QStringLiteral("Chen"), QStringLiteral("Singapore"), QStringLiteral("en")},
        {QStringLiteral("Amara"), QStringLiteral("Nigeria"), QStringLiteral("en")},
        {QStringLiteral("Zoë"), QStringLiteral("Netherlands"), QStringLiteral("en")},
        {QStringLiteral("Łukasz"), QStringLiteral("Poland"), QStringLiteral("en")},
    };
    return list;
}

// The first entry is a null string, so one pick in five gives a visitor without a referring
// address.
const QStringList &referrers() {
    static const QStringList list = {
        QString(),
        QStringLiteral("https://search.example.org/?q=bike+shop"),
        QStringLiteral("https://social.example.net/harbourlane"),
        QStringLiteral("https://news.example.org/cycling/best-city-bikes"),
        QStringLiteral("https://mail.example.com/newsletter/spring"),
    };
    return list;
}

// Unlike topics(), these lines carry no language code; they are English whatever the chat's
// language is.
const QStringList &acknowledgements() {
    static const QStringList list = {
        QStringLiteral("OK, thanks."),
        QStringLiteral("Got it."),
        QStringLiteral("That's helpful, thank you!"),
        QStringLiteral("Hmm, let me think about it."),
    };
    return list;
}

QString pushedPageReply(const QString &title) {
    return QStringLiteral("Oh, my page just changed. I'm on \"%1\" now.").arg(title);
}

QString linkReply() {
    return QStringLiteral("Thanks for the link, I'll have a look.");
}

QString nudge() {
    return QStringLiteral("Hello? Is anybody there?");
}

QString goneQuiet() {
    return QStringLiteral("I have to go now. Bye.");
}

// Compares whole addresses, case and query string included, after trimming blanks. An address that
// matches no page comes back trimmed, and an empty one stays empty.
QString titleForUrl(const QString &url) {
    const QString trimmed = url.trimmed();
    for (const Page &page : pages()) {
        if (page.url == trimmed || page.url == trimmed + u'/')
            return page.title;
    }
    return trimmed;
}

} // namespace DemoContent
