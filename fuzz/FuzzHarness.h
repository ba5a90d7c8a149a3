#pragma once

#include "HttpReqHandler.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>

// What every fuzz target shares: a headless console of its own, the exchange's parse step, and
// the checks that must hold after any reply.
namespace Fuzz {

// Once per process (from LLVMFuzzerInitialize): offscreen application, a data directory and a
// home of their own, an in-memory keyring. The settings name no server, so every request the
// handlers send is refused at once by the exchange and no byte leaves the process.
void initialise(int *argc, char ***argv);

// The directory of this process's own convolo.db.
QString dataDirectory();

// A fresh run of the console: every singleton dropped, the database file removed, the shared
// lists empty, the application object started with no platform services.
void freshRun();
// The store ends before Qt SQL's statics at exit (a fresh run does this itself).
void endStoreAtExit();

// One input of a console target (a local at the top of LLVMFuzzerTestOneInput), from the
// console as a fresh run leaves it. The first input, and the one after the store reported a
// problem, gets a fresh run. At its end the input puts back what it can change, keeping the
// application object, the store and its file: the session signed out as sign-out does (timers
// stopped, chat timers dropped, chat lists empty), the other lists, the chat tables, the flags
// and the status picture, the sign-in screen alone, no panel, no stored new-message flag. The
// state is then checked against the fresh run's, so an input gives the same result whatever ran
// before it, and a reset that falls short fails on the input that caused it.
class Input {
public:
    Input();
    ~Input();
    Input(const Input &) = delete;
    Input &operator=(const Input &) = delete;
};

// Separates replies inside one input, so a target can feed several in a row.
inline constexpr char REPLY_SEPARATOR[] = "\n--next reply--\n";
// The input as reply bodies (at most `max`; the rest of the input stays in the last one).
QList<QByteArray> replies(const uint8_t *data, size_t size, int max = 4);

// A body handed to the exchange as a reply that arrived, read the way its kind is (`prepare`):
// a large one on a worker. Returns once the result handler has had the reply or the fault
// handler the description.
void deliver(const QByteArray &body, ReplyPreparer prepare,
             const std::function<void(const XmlEntry &)> &result,
             const std::function<void(const QString &)> &fault);
// A chat in progress as a users reply lists it: <User ID id_service>name<language/>
// <newMsgArrived/></User> (no language child when `language` is empty).
struct OnlineUser {
    QString id, service, name, language, newMsgArrived;
};
// The entries of a users reply listing `users`, as the users poll reads them. Built without a
// parse (a reader's set-up was a sixth of a chat target's input); the first call checks them
// against the parse of the same reply.
QList<XmlEntry> onlineEntries(const QList<OnlineUser> &users);

// Runs what the handlers left to the event loop: the faults of refused requests, timers that
// are due, deferred deletions.
void settle();

// Every entry of the online list has a newMsgArrived child reading "true" or "false", and the
// new-message icon shows exactly when one reads "true".
void checkOnlineEntries();
// Every chat timer in the table has its guard released (no poll left waiting once the events
// have run), a cursor that is a finite number other than 0, and is registered under its own id.
void checkChatTimers();

// Prints what broke and aborts, so libFuzzer keeps the input.
[[noreturn]] void fail(const QString &what);

} // namespace Fuzz
