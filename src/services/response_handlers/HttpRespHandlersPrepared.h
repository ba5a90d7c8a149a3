#pragma once

#include "HttpRespHandlers.h"
#include "ReplyPieces.h"
#include "XMLList.h"

#include <QHash>
#include <QString>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// Entries of the last reply of a kind, known by their markup (see ReplyPieces::Recall): one that
// reads the same in the next reply is the same, and is listed as it was instead of being read
// again. Each may carry a kind of the caller's (its group, say). Made by the readers of one
// reply, then only read.
class KnownEntries {
public:
    // An entry read, with its markup.
    void add(const ReplyPieces::EntryText &text, const QDomElement &entry, int kind = 0);
    // An entry `earlier` knew (its index there), met again.
    void add(const KnownEntries &earlier, int known);
    void append(const KnownEntries &more);
    // Makes the entries findable; an entry whose markup repeats in the reply is never found.
    void seal();
    // Index of the entry with this markup, or -1.
    int find(const ReplyPieces::EntryText &text) const;
    const XMLList::Prepared &entries() const { return m_entries; }
    int kindOf(int index) const { return m_kinds.at(index); }
    qsizetype size() const { return m_kinds.size(); }

private:
    static size_t hashOf(const ReplyPieces::EntryText &text);
    ReplyPieces::EntryText textOf(int index) const;
    size_t slotOf(size_t hash, const ReplyPieces::EntryText &text) const;

    QByteArray m_root; // the root's start tag, the same for every entry of a reply
    XMLList::Prepared m_entries;
    QList<int> m_kinds;
    QList<QByteArray> m_markup; // the parent's start tag, then the entry's own markup
    QList<qsizetype> m_parentSize;
    QList<size_t> m_hashes;
    // Made by seal(): where each markup is found, and which repeat in the reply.
    std::vector<int> m_slots;
    std::vector<bool> m_repeated;
};

// What a reply's preparer left for its result handler. Written by the preparer alone, read by
// the result handler once the reply is handed over.
struct HttpRespHandlers::Prepared {
    bool done = false;

    // Visitor tracking: the state texts the entries were given, and the list as prepared.
    QHash<QString, QString> stateTexts;
    XMLList::Prepared visitors;

    // Users poll: the four groups as prepared (online entries already unflagged).
    XMLList::Prepared agents;
    XMLList::Prepared waiting;
    XMLList::Prepared online;
    XMLList::Prepared transferred;
    // Each online entry's id as a number (the key of the chat timers and stored flags).
    QList<qint64> onlineKeys;
    // The online entries taken as the last reply listed them (their rows in `online`): their
    // flags are as the lists left them, not yet lowered.
    QList<qsizetype> onlineKept;
    // The agents and the chats as this reply lists them, for the next reply's readers; none
    // when it was read whole.
    struct KnownUsers {
        KnownEntries agents;
        KnownEntries chats;
        // An entry of either (the chats' indexes follow the agents').
        int find(const ReplyPieces::EntryText &text) const;
    };
    std::shared_ptr<const KnownUsers> knownUsers;
};

// What a preparer gathers where each piece of a reply is read (see ReplyPieces::EntryStep):
// each piece's own is its reader's alone.
template <typename T> class ByPiece {
public:
    T &of(int piece) {
        // A piece's entries come one after another on one thread: its reader takes the lock
        // once per piece, not once per entry (eight readers at once queued on it).
        thread_local Last last;
        if (last.serial == m_serial && last.piece == piece)
            return *static_cast<T *>(last.slot);
        const std::lock_guard lock(m_mutex);
        T &slot = m_byPiece[piece]; // a map's elements stay where they are
        last = {m_serial, piece, &slot};
        return slot;
    }
    // Every piece's, in the pieces' order, let go here; once the readers are done. When the
    // reply was read whole (its pieces failed), only what the whole read gave.
    std::map<int, T> take() {
        m_serial = nextSerial(); // no reader's remembered slot outlives what it pointed into
        std::map<int, T> all = std::exchange(m_byPiece, {});
        if (auto whole = all.find(ReplyPieces::WHOLE); whole != all.end()) {
            std::map<int, T> read;
            read.insert(all.extract(whole));
            return read;
        }
        return all;
    }

private:
    struct Last {
        quint64 serial = 0;
        int piece = 0;
        void *slot = nullptr;
    };
    static quint64 nextSerial() {
        static std::atomic<quint64> serial{0};
        return ++serial;
    }

    // Tells this gathering from any other, earlier or later, at the same address.
    std::atomic<quint64> m_serial{nextSerial()};
    std::mutex m_mutex;
    std::map<int, T> m_byPiece; // guarded
};
