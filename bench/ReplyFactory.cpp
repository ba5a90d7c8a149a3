/*
 * Builds the XML replies the benchmarks feed to the console, the same bytes for the same
 * arguments. Nothing is random: each visitor, agent, chat or message id is scrambled into a seed,
 * and different bits of that seed choose its fields. The generation number stands for the poll;
 * raising it moves clocks on, changes some states and shifts which ids are listed, so successive
 * replies differ the way successive polls would.
 */
#include "ReplyFactory.h"

#include <QString>
#include <array>
#include <cstdint>

namespace {
// Each generation adds this many seconds to a visitor's times.
constexpr int kPollSeconds = 10;
// EventLoopBlock works out the first listed id from the same 480000, so the two must change
// together.
constexpr int kFirstVisitorId = 480000;

// Stable per-visitor numbers: the same visitor looks the same in every poll.
uint32_t mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

template <size_t N> const char *pick(const std::array<const char *, N> &items, uint32_t seed) {
    // The remainder keeps any seed inside the table: 15 in a table of 12 picks entry 3.
    return items[seed % N];
}

// Matches kCities entry by entry: both have 12 and are picked with the same bits, so entry 3 gives
// United States and Austin. Add to both or to neither.
const std::array<const char *, 12> kCountries = {"Spain",  "Brazil",    "Portugal", "United States",
                                                 "Mexico", "Argentina", "Germany",  "France",
                                                 "Chile",  "Colombia",  "Canada",   "Switzerland"};
const std::array<const char *, 12> kCities = {"Valencia",    "São Paulo", "Lisboa",   "Austin",
                                              "Guadalajara", "Córdoba",   "Köln",     "Besançon",
                                              "Valparaíso",  "Medellín",  "Montréal", "Zürich"};
const std::array<const char *, 8> kBrowsers = {
    "Chrome 120.0",        "Firefox 121.0",         "Safari 17.2", "Edge 120.0",
    "Chrome Mobile 119.0", "Samsung Internet 23.0", "Opera 105.0", "Safari Mobile 17.1"};
const std::array<const char *, 6> kSystems = {"Windows 10", "Android 14", "iOS 17.2",
                                              "macOS 14.2", "Linux",      "Android 13"};
// Shares its index with kTitles, so both tables need the same length and order for a page to keep
// its title.
const std::array<const char *, 10> kPages = {
    "products/trail-runner-2",     "products/city-walker",     "cart",
    "checkout/shipping",           "help/returns-and-refunds", "blog/how-to-choose-a-size",
    "products/kids/rainbow-boots", "account/orders",           "search?q=waterproof&sort=price",
    "offers/winter-sale"};
const std::array<const char *, 10> kTitles = {
    "Trail Runner 2 – Shop",         "City Walker – Shop", "Your cart (3 items)",
    "Checkout: shipping & delivery", "Returns & refunds",  "How to choose a size – Blog",
    "Rainbow boots – Kids – Shop",   "My orders",          "Search: \"waterproof\" by price",
    "Winter sale – up to 40% off"};
// Two of the six are empty, so some visitors carry an empty Referrer element.
const std::array<const char *, 6> kReferrers = {
    "https://search.example.org/?q=running+shoes&hl=es",
    "https://social.example.net/share/8123",
    "",
    "https://news.example.com/best-boots-2024",
    "https://mail.example.com/newsletter?id=42&utm_source=mail",
    ""};
const std::array<const char *, 16> kFirstNames = {
    "Ana",   "João",   "María",  "Lucas", "Sofía",     "Mateo", "Ivonne", "Pedro",
    "Chloé", "Jürgen", "Camila", "Tomás", "Valentina", "Diego", "Luísa",  "Noah"};
const std::array<const char *, 12> kLastNames = {"García",    "Silva",  "Pereira",   "Martínez",
                                                 "López",     "Müller", "Fernández", "Costa",
                                                 "Rodríguez", "Dubois", "Santos",    "Gómez"};
const std::array<const char *, 8> kLanguages = {"en", "sp", "pt", "br", "de", "fr", "it", "nl"};

// Turns &, <, > and double quotes into entities. Table texts holding such characters must pass
// through here to stay well-formed; countries, cities and names are written as they are because
// they have none.
QByteArray escaped(const char *text) {
    return QString::fromUtf8(text).toHtmlEscaped().toUtf8();
}

// The chat state code, or nullptr for an entry without Active.
const char *activeCode(uint32_t seed, int generation, QByteArray *buffer) {
    const uint32_t roll = (seed >> 8) % 100;
    // Holds for one poll in 23 for a given visitor. The roll then moves by 50 for that poll only:
    // 40 becomes 90 and gives "0", and the next poll is back at 40. Many moves, such as 10 to 60,
    // stay within the empty code.
    const bool moved = ((seed >> 3) + uint32_t(generation)) % 23 == 0; // state changed this poll
    const uint32_t r = moved ? (roll + 50) % 100 : roll;
    // The bounds share out 100 rolls: 88 empty, 4 for "0", 3 for a number from 10 to 49, 2 for
    // "-1", 1 for "-2", and 2 without the attribute.
    if (r < 88)
        return "";
    if (r < 92)
        return "0";
    if (r < 95) {
        *buffer = QByteArray::number(10 + seed % 40); // the operator chatting with them
        // The pointer leads into the caller's buffer, so that buffer must outlive its use and stay
        // unchanged.
        return buffer->constData();
    }
    if (r < 97)
        return "-1";
    if (r < 98)
        return "-2";
    return nullptr;
}

void appendVisitor(QByteArray &out, int index, int generation, bool bumpPage) {
    const uint32_t seed = mix(uint32_t(kFirstVisitorId + index));
    const int sinceArrival = int(seed % 600) + generation * kPollSeconds;
    // About one visitor in 33 opens another page each poll; the page clock starts again.
    const int pageTurns = (int(seed % 33) + generation) / 33;
    // The shift leaves at most 28 bits, so the cast to int stays positive and the index is valid.
    const int page = int((seed >> 4) + uint32_t(pageTurns)) % int(kPages.size());
    // Runs from 0 to 328 seconds: up to 32 polls of 10 seconds plus an offset of up to 8. bumpPage
    // adds one second and touches no other field, which makes it the smallest change a row can
    // show.
    const int onPage =
        (int(seed % 33) + generation) % 33 * kPollSeconds + int(seed % 9) + (bumpPage ? 1 : 0);
    QByteArray activeBuffer;
    const char *active = activeCode(seed, generation, &activeBuffer);

    out += "  <Visitor ID=\"";
    out += QByteArray::number(kFirstVisitorId + index);
    out += '"';
    // An empty code still writes Active=""; only nullptr leaves the attribute out.
    if (active) {
        out += " Active=\"";
        out += active;
        out += '"';
    }
    out += ">\n    <Hostname>host-";
    out += QByteArray::number(seed % 250 + 1);
    out += '-';
    out += QByteArray::number((seed >> 8) % 250 + 1);
    out += ".dsl.example.net</Hostname>\n    <IP>198.51.";
    out += QByteArray::number((seed >> 16) % 256);
    out += '.';
    out += QByteArray::number((seed >> 24) % 256);
    out += "</IP>\n    <Country>";
    // Uses the same shift as the city below; the two must stay equal for the pair to match.
    out += pick(kCountries, seed >> 5);
    out += "</Country>\n    <City>";
    out += pick(kCities, seed >> 5);
    out += "</City>\n    <Browser>";
    out += pick(kBrowsers, seed >> 9);
    out += "</Browser>\n    <OS>";
    out += pick(kSystems, seed >> 13);
    out += "</OS>\n    <Referrer>";
    out += escaped(pick(kReferrers, seed >> 17));
    out += "</Referrer>\n    <CurrentPage>https://shop.example.com/";
    out += escaped(kPages[size_t(page)]);
    out += "</CurrentPage>\n    <CurrentPageTitle>";
    out += escaped(kTitles[size_t(page)]);
    out += "</CurrentPageTitle>\n    <TimeOnPage>";
    out += QByteArray::number(onPage);
    out += "</TimeOnPage>\n    <TimeOnSite>";
    out += QByteArray::number(sinceArrival);
    out += "</TimeOnSite>\n    <Visits>";
    out += QByteArray::number(seed % 5 + 1);
    out += "</Visits>\n  </Visitor>\n";
}

// A negative churn means a hundredth of the list, at least 1: 10,000 visitors give 100, and 50
// give 1. EventLoopBlock counts on that hundredth to know the first id of the reply it waits for.
QByteArray visitors(int count, int generation, int churn, int bumpRow) {
    if (churn < 0)
        churn = count >= 100 ? count / 100 : 1;
    QByteArray out;
    // A size estimate that saves regrowing the buffer; the result does not depend on it.
    out.reserve(count * 640 + 64);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Visitors>\n";
    // The list is a window sliding over the ids. With churn 100, generation 2 starts at index 200:
    // the 100 visitors at the front of generation 1 are gone and 100 new ones stand at the end.
    const int first = generation * churn;
    for (int i = 0; i < count; ++i)
        appendVisitor(out, first + i, generation, i == bumpRow);
    out += "</Visitors>\n";
    return out;
}

QByteArray personName(uint32_t seed) {
    // First and last name use different bits of the seed, so they vary separately.
    QByteArray name = pick(kFirstNames, seed);
    name += ' ';
    name += pick(kLastNames, seed >> 7);
    return name;
}
} // namespace

namespace ReplyFactory {

QByteArray visitorsReply(int visitorCount, int generation, int churn) {
    // Row -1 matches no index, so no visitor is bumped.
    return visitors(visitorCount, generation, churn, -1);
}

// Only the given row differs from visitorsReply with the same count, generation and churn. Another
// generation would move the clocks of every visitor.
QByteArray visitorsReplyOneChanged(int visitorCount, int generation, int row) {
    return visitors(visitorCount, generation, -1, row);
}

QByteArray usersReply(int agents, int chats, int generation) {
    QByteArray out;
    out.reserve(agents * 90 + chats * 160 + 256);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Users>\n  <Staff>\n";
    for (int i = 0; i < agents; ++i) {
        const uint32_t seed = mix(uint32_t(1000 + i));
        // An agent is away in one poll of 11, so a few change state at each poll.
        const bool away = (seed + uint32_t(generation)) % 11 == 0;
        out += "    <User ID=\"";
        out += QByteArray::number(1000 + i);
        out += "\" Status=\"";
        out += away ? "Away" : "Online";
        out += "\">";
        out += personName(seed);
        out += "</User>\n";
    }
    out += "  </Staff>\n";
    // A chat moves from waiting to online over the polls; new requests keep arriving.
    const int online = chats * 6 / 10;
    const int pending = chats * 3 / 10;
    // Takes what the rounded-down shares leave, so the groups always add up: 200 chats split 120,
    // 60 and 20, and 7 split 4, 2 and 1.
    const int transferred = chats - online - pending;
    // Each poll drops the two lowest ids and adds two at the top. With 200 chats, 70120 and 70121
    // open Pending in generation 0 and close Online in generation 1.
    const int base = 70000 + generation * 2;
    auto sessions = [&](const char *group, int first, int count) {
        out += "  <";
        out += group;
        out += ">\n";
        for (int i = 0; i < count; ++i) {
            const int id = base + first + i;
            // Seeded by the id and not by the position, so a chat keeps its name, language and
            // question when it changes group.
            const uint32_t seed = mix(uint32_t(id));
            out += "    <User ID=\"";
            out += QByteArray::number(id);
            out += "\" id_service=\"";
            out += QByteArray::number(seed % 4 + 1);
            out += "\">\n      <language>";
            out += pick(kLanguages, seed >> 3);
            out += "</language>\n      <Question>";
            out += escaped(seed % 2 ? "Do you ship to Portugal & Spain?"
                                    : "¿Tienen la talla 42 en \"azul\"?");
            out += "</Question>\n      ";
            out += personName(seed);
            out += "\n    </User>\n";
        }
        out += "  </";
        out += group;
        out += ">\n";
    };
    // Each group starts where the one before ended, so no id appears twice in a reply.
    sessions("Online", 0, online);
    sessions("Pending", online, pending);
    sessions("Transferred", online + pending, transferred);
    out += "</Users>\n";
    return out;
}

QByteArray chatReply(int chatId, int firstId, int messages) {
    QByteArray out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Messages User=\"";
    out += QByteArray::number(chatId);
    out += "\" ID=\"";
    // The root carries the id of the last message: starting at 1 with 99 messages gives 99.
    out += QByteArray::number(firstId + messages - 1);
    out += "\">\n";
    for (int i = 0; i < messages; ++i) {
        const int id = firstId + i;
        const uint32_t seed = mix(uint32_t(id));
        const bool operatorLine = id % 2 == 0;
        out += "  <Message ID=\"";
        out += QByteArray::number(id);
        out += "\" Username=\"";
        // Even ids are the operator's lines. Names on the others come from the message's own seed,
        // so they vary from line to line within one chat.
        out += operatorLine ? "Sam (support)" : personName(seed);
        out += "\" messageType=\"1\">";
        out += escaped(seed % 3 == 0   ? "Thanks! And what about the return policy?"
                       : seed % 3 == 1 ? "Sure – you can return it within 30 days, free of charge."
                                       : "¿Y si no me queda bien la talla?");
        out += "</Message>\n";
    }
    out += "</Messages>\n";
    return out;
}

} // namespace ReplyFactory
