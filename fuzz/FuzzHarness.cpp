/*
 * Runs the console without a window or network-facing session and checks its state after arbitrary
 * replies. initialise has to come first, because it makes the temporary home and credential store
 * that the rest relies on. freshRun then rebuilds the singletons over an empty data directory,
 * replies cuts the input into bodies, and deliver parses each and hands it to a result or fault
 * handler. settle drains what the handlers queued, so that the check functions see a state at
 * rest. A broken rule ends in fail, which aborts the process.
 */
#include "FuzzHarness.h"

#include "ChatTimer.h"
#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "DBManager.h"
#include "FakeCredentialStore.h"
#include "HttpReqHandler.h"
#include "Platform.h"
#include "ReplyPieces.h"
#include "UsersManager.h"
#include "VisitorTrackingManager.h"
#include "XMLList.h"
#include "XmlLookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSet>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace Fuzz {

namespace {
// Also serves as the mark that initialise has run.
QGuiApplication *s_app = nullptr;
QTemporaryDir *s_home = nullptr;
// One store for the whole process: freshRun empties it and hands the same object to each new
// DBManager.
std::shared_ptr<FakeCredentialStore> s_credentials;

// The dictionary is emptied before the timers are deleted, so nothing that runs during deletion
// can find a dangling pointer in it. A timer listed under ids 7 and 9 appears twice in the values
// but once in the set.
void dropChatTimers() {
    auto &timers = ConvoloMobile::instance()->chatTimersDictionary();
    // One timer may be registered under two ids; delete it once.
    const QList<ChatTimer *> all = timers.values();
    const QSet<ChatTimer *> distinct(all.cbegin(), all.cend());
    timers.clear();
    qDeleteAll(distinct);
}
} // namespace

// Later calls do nothing. The environment has to be set before the application object is
// constructed, since Qt picks its platform plugin then.
void initialise(int *argc, char ***argv) {
    if (s_app)
        return;
    // Nothing of the developer's own: home, data, config and cache in a directory of our own,
    // no window system, no session bus.
    s_home = new QTemporaryDir;
    if (!s_home->isValid()) {
        std::fprintf(stderr, "fuzz: no temporary directory\n");
        std::abort();
    }
    const QByteArray home = QFile::encodeName(s_home->path());
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", home + "/data");
    qputenv("XDG_CONFIG_HOME", home + "/config");
    qputenv("XDG_CACHE_HOME", home + "/cache");
    qputenv("XDG_RUNTIME_DIR", home);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Names a socket inside the new directory that is not created here, so a connection attempt
    // does not reach the desktop's own bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home + "/no-bus");
    // The console logs nothing by default; keep libFuzzer's output readable as well.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");

    // Qt keeps a reference to the argument count, so the caller's argc and argv must outlive the
    // application.
    s_app = new QGuiApplication(*argc, *argv);
    QCoreApplication::setApplicationName(QStringLiteral("convolo-mobile"));
    s_credentials = std::make_shared<FakeCredentialStore>();
}

QString dataDirectory() {
    return s_home->filePath(QStringLiteral("data/convolo-mobile"));
}

// The timers go first, while the instance holding their dictionary still exists. After the resets,
// settle carries out deletions the old objects left queued, before their directory is removed. The
// database gets its directory and credential store before start(), so start-up already works on
// them.
void freshRun() {
    dropChatTimers();
    UsersManager::resetInstance();
    VisitorTrackingManager::resetInstance();
    ConvoloMobile::resetInstance();
    ConvoloManager::resetInstance();
    DBManager::resetInstance();
    settle();

    QDir(dataDirectory()).removeRecursively();
    s_credentials->entries.clear();
    DBManager *db = DBManager::getInstance();
    db->setDatabaseDirectory(dataDirectory());
    db->setCredentialStore(s_credentials);

    ConvoloMobile *app = ConvoloMobile::instance();
    app->setPlatform(Platform{});
    app->start();
    settle();
}

// Gives at least one body and, for a max of 1 or more, at most max. The last takes the whole
// remainder, separators included: with max 3, A|B|C|D becomes A, B and C|D. Empty input gives one
// empty body.
QList<QByteArray> replies(const uint8_t *data, size_t size, int max) {
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray separator(REPLY_SEPARATOR);
    QList<QByteArray> out;
    qsizetype from = 0;
    while (int(out.size()) < max - 1) {
        const qsizetype at = input.indexOf(separator, from);
        if (at < 0)
            break;
        out.append(input.mid(from, at - from));
        from = at + separator.size();
    }
    out.append(input.mid(from));
    return out;
}

// Read in the smallest pieces, a reply is the document a whole read gives, and one that is not
// well-formed is never taken.
void checkPieces(const QByteArray &body) {
    QDomDocument pieces;
    // A refusal here is no failure, even if a whole read would succeed; only accepted replies are
    // compared.
    if (!ReplyPieces::parse(body, 1, &pieces))
        return;
    QDomDocument whole;
    if (!whole.setContent(body, true))
        fail(QStringLiteral("a reply read in pieces was taken though it is not well-formed"));
    // An indent of -1 adds no whitespace to either text, so the comparison sees only the
    // documents' content.
    if (pieces.toString(-1) != whole.toString(-1))
        fail(QStringLiteral("a reply read in pieces differs from the reply read whole"));

    // With about half the entries known by their markup: those are left out of the document and
    // told in their places, every other entry read as in the whole.
    for (const int depth : {1, 2}) {
        std::mutex mutex;
        std::map<int, QList<bool>> knownByPiece;
        // A known entry must arrive null and an unknown one must carry its element. The two sides
        // are equal exactly when both or neither hold. The lock allows calls from several threads,
        // and the map keeps flags by piece number, so pieces finishing out of order still join up
        // in document order.
        const auto step = [&](QDomElement &entry, int piece, const ReplyPieces::EntryText &text) {
            if ((text.known >= 0) == !entry.isNull())
                fail(QStringLiteral("an entry was told both known and read, or neither"));
            const std::lock_guard lock(mutex);
            knownByPiece[piece].append(text.known >= 0);
        };
        // The answer rests on the markup alone, so it does not depend on the order of calls. An
        // odd hash gives 0, which counts as known, and an even one gives -1.
        const auto recall = [](const ReplyPieces::EntryText &text) {
            return qHash(text.markup) % 2 == 1 ? 0 : -1;
        };
        QDomDocument partly;
        if (!ReplyPieces::parse(body, 1, &partly, step, depth, recall))
            continue;
        QList<bool> known;
        for (const auto &[piece, flags] : knownByPiece)
            known.append(flags);
        // A deep clone is needed because copies of a QDomDocument share one tree: removing entries
        // from a plain copy would also strip them from whole, which the next depth still uses.
        QDomDocument rest = whole.cloneNode(true).toDocument();
        const QList<QDomElement> entries = ReplyPieces::entriesOf(rest, depth);
        // Has to come before the loop below, which indexes known by the position of each entry.
        if (known.size() != entries.size())
            fail(QStringLiteral("a reply read in pieces with known entries missed an entry"));
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (known.at(i))
                entries.at(i).parentNode().removeChild(entries.at(i));
        }
        if (partly.toString(-1) != rest.toString(-1))
            fail(QStringLiteral("a reply read in pieces with known entries differs from the rest"));
    }
}

// Exactly one of the two handlers is called, unless a check aborts first. The piecewise checks use
// documents of their own, and the handlers get what parseReply gives.
void deliver(const QByteArray &body, const std::function<void(const QDomDocument &)> &result,
             const std::function<void(const QString &)> &fault) {
    checkPieces(body);
    QDomDocument document;
    QString error;
    if (HttpReqHandler::parseReply(body, &document, &error)) {
        result(document);
    } else {
        if (error.isEmpty())
            fail(QStringLiteral("the parse step refused a reply without saying why"));
        fault(error);
    }
}

// Deferred deletions are requested by type because, outside a running event loop, ordinary
// processing can leave them queued.
void settle() {
    // Twice: a fault handler may itself leave something queued.
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The icon must be shown exactly when at least one entry reads "true". Entries reading "false" and
// "true" require it shown; an empty list requires it hidden.
void checkOnlineEntries() {
    ConvoloMobile *app = ConvoloMobile::instance();
    bool anyTrue = false;
    const QList<QDomElement> entries = app->onlineVisitorsXMLList()->entries();
    for (const QDomElement &entry : entries) {
        if (entry.isNull())
            fail(QStringLiteral("a null entry in the online list"));
        const QDomElement flag = XmlLookup::child(entry, QStringLiteral("newMsgArrived"));
        if (flag.isNull())
            fail(QStringLiteral("online entry %1 has no newMsgArrived")
                     .arg(entry.attribute(QStringLiteral("ID"))));
        const QString text = XmlLookup::text(flag);
        if (text != QLatin1String("true") && text != QLatin1String("false"))
            fail(QStringLiteral("online entry %1 has newMsgArrived \"%2\"")
                     .arg(entry.attribute(QStringLiteral("ID")), text.left(80)));
        anyTrue = anyTrue || text == QLatin1String("true");
    }
    if (app->newMsgArrivedIconVisibilityFlag() != anyTrue)
        fail(QStringLiteral("the new-message icon is %1 while %2 online entry reads \"true\"")
                 .arg(app->newMsgArrivedIconVisibilityFlag() ? QStringLiteral("shown")
                                                             : QStringLiteral("hidden"),
                      anyTrue ? QStringLiteral("an") : QStringLiteral("no")));
}

// Meant for a settled state: a running timer whose request is still open counts as broken. The
// cursor may be negative, but zero, infinity and NaN are refused; NaN needs the isfinite test
// because it compares unequal to 0.
void checkChatTimers() {
    const auto &timers = ConvoloMobile::instance()->chatTimersDictionary();
    for (auto it = timers.cbegin(); it != timers.cend(); ++it) {
        const ChatTimer *timer = it.value();
        if (!timer)
            fail(QStringLiteral("chat %1 has a null timer").arg(it.key()));
        if (timer->isRunning() && !timer->isRequestCompleted())
            fail(QStringLiteral("the timer of chat %1 still waits for a poll").arg(it.key()));
        const double cursor = timer->messageId();
        if (!std::isfinite(cursor) || cursor == 0)
            fail(QStringLiteral("the timer of chat %1 has cursor %2").arg(it.key()).arg(cursor));
    }
}

// Does not return, and the checks rely on that: checkChatTimers uses a timer right after its null
// test without an else.
void fail(const QString &what) {
    std::fprintf(stderr, "\n*** fuzz invariant broken: %s\n", qPrintable(what));
    std::fflush(stderr);
    std::abort();
}

} // namespace Fuzz
