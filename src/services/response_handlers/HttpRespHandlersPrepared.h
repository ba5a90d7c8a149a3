#pragma once

#include "HttpRespHandlers.h"
#include "ReplyPieces.h"
#include "XMLList.h"

#include <QHash>
#include <QString>
#include <map>
#include <mutex>
#include <utility>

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
};

// What a preparer gathers where each piece of a reply is read (see ReplyPieces::EntryStep):
// each piece's own is its reader's alone.
template <typename T> class ByPiece {
public:
    T &of(int piece) {
        const std::lock_guard lock(m_mutex);
        return m_byPiece[piece]; // a map's elements stay where they are
    }
    // Every piece's, in the pieces' order, let go here; once the readers are done. When the
    // reply was read whole (its pieces failed), only what the whole read gave.
    std::map<int, T> take() {
        std::map<int, T> all = std::exchange(m_byPiece, {});
        if (auto whole = all.find(ReplyPieces::WHOLE); whole != all.end()) {
            std::map<int, T> read;
            read.insert(all.extract(whole));
            return read;
        }
        return all;
    }

private:
    std::mutex m_mutex;
    std::map<int, T> m_byPiece; // guarded
};
