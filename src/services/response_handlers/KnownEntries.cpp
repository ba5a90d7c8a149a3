#include "HttpRespHandlersPrepared.h"

#include <QHashFunctions>

size_t KnownEntries::hashOf(const ReplyPieces::EntryText &text) {
    return qHash(text.markup, qHash(text.parent, size_t(0x6a09e667)));
}

// The slot holding the entry with this markup, or the empty slot where it would go.
size_t KnownEntries::slotOf(size_t hash, const ReplyPieces::EntryText &text) const {
    const size_t mask = m_slots.size() - 1;
    size_t slot = hash & mask;
    for (; m_slots[slot] != 0; slot = (slot + 1) & mask) {
        const int index = m_slots[slot] - 1;
        const ReplyPieces::EntryText known = textOf(index);
        if (m_hashes.at(index) == hash && known.parent == text.parent &&
            known.markup == text.markup)
            break;
    }
    return slot;
}

void KnownEntries::add(const ReplyPieces::EntryText &text, const QDomElement &entry, int kind) {
    if (m_root.isEmpty())
        m_root = text.root.toByteArray();
    m_entries.append(entry);
    m_kinds.append(kind);
    QByteArray markup;
    markup.reserve(text.parent.size() + text.markup.size());
    markup.append(text.parent);
    markup.append(text.markup);
    m_markup.append(std::move(markup));
    m_parentSize.append(text.parent.size());
    m_hashes.append(hashOf(text));
}

void KnownEntries::add(const KnownEntries &earlier, int known) {
    if (m_root.isEmpty())
        m_root = earlier.m_root;
    m_entries.append(earlier.m_entries, known);
    m_kinds.append(earlier.m_kinds.at(known));
    m_markup.append(earlier.m_markup.at(known));
    m_parentSize.append(earlier.m_parentSize.at(known));
    m_hashes.append(earlier.m_hashes.at(known));
}

void KnownEntries::append(const KnownEntries &more) {
    if (m_root.isEmpty())
        m_root = more.m_root;
    m_entries.append(more.m_entries);
    m_kinds.append(more.m_kinds);
    m_markup.append(more.m_markup);
    m_parentSize.append(more.m_parentSize);
    m_hashes.append(more.m_hashes);
}

void KnownEntries::seal() {
    // An open-addressed table of indexes + 1 (0: empty), at most half full: a few microseconds
    // on the event thread, where a hash of nodes took a fifth of a millisecond.
    qsizetype size = 16;
    while (size < 2 * m_hashes.size())
        size *= 2;
    m_slots.assign(size_t(size), 0);
    m_repeated.assign(size_t(m_hashes.size()), false);
    for (int i = 0; i < int(m_hashes.size()); ++i) {
        const size_t slot = slotOf(m_hashes.at(i), textOf(i));
        if (m_slots[slot] == 0) {
            m_slots[slot] = i + 1;
            continue;
        }
        // An entry listed twice could not be told from its twin: both are read again next
        // time. (Known by the same earlier entry, the two rows share its element now, which is
        // only ever read; a copy would keep a pointer to a document that may go first.)
        m_repeated[size_t(m_slots[slot] - 1)] = true;
        m_repeated[size_t(i)] = true;
    }
}

ReplyPieces::EntryText KnownEntries::textOf(int index) const {
    const QByteArrayView markup(m_markup.at(index));
    const qsizetype parentSize = m_parentSize.at(index);
    return {m_root, markup.first(parentSize), markup.sliced(parentSize)};
}

int KnownEntries::find(const ReplyPieces::EntryText &text) const {
    if (m_slots.empty() || text.root != QByteArrayView(m_root))
        return -1;
    const int index = m_slots[slotOf(hashOf(text), text)] - 1;
    return index >= 0 && !m_repeated[size_t(index)] ? index : -1;
}

int HttpRespHandlers::Prepared::KnownUsers::find(const ReplyPieces::EntryText &text) const {
    if (const int agent = agents.find(text); agent >= 0)
        return agent;
    const int chat = chats.find(text);
    return chat >= 0 ? int(agents.size()) + chat : -1;
}
