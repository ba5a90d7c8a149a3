#include "HttpRespHandlersPrepared.h"

#include <QHashFunctions>

size_t KnownEntries::hashOf(const ReplyPieces::EntryText &text) {
    return qHash(text.markup, qHash(text.parent, size_t(0x6a09e667)));
}

bool KnownEntries::sameMarkup(int index, const ReplyPieces::EntryText &text) const {
    const QByteArrayView markup(m_markup.at(index));
    const qsizetype parentSize = m_parentSize.at(index);
    return parentSize == text.parent.size() && markup.size() == parentSize + text.markup.size() &&
           markup.first(parentSize) == text.parent && markup.sliced(parentSize) == text.markup;
}

void KnownEntries::add(const ReplyPieces::EntryText &text, const XMLList::Prepared &from,
                       qsizetype row) {
    if (m_root.isEmpty())
        m_root = text.root.toByteArray();
    m_entries.append(from, row);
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
    m_markup.append(earlier.m_markup.at(known));
    m_parentSize.append(earlier.m_parentSize.at(known));
    m_hashes.append(earlier.m_hashes.at(known));
}

void KnownEntries::append(const KnownEntries &more) {
    if (m_root.isEmpty())
        m_root = more.m_root;
    m_entries.append(more.m_entries);
    m_markup.append(more.m_markup);
    m_parentSize.append(more.m_parentSize);
    m_hashes.append(more.m_hashes);
}

void KnownEntries::seal() {
    m_index.clear();
    m_index.reserve(m_hashes.size());
    // An entry listed twice could not be told from its twin: both are read again next time.
    QSet<int> repeated;
    for (int i = 0; i < int(m_hashes.size()); ++i) {
        const QByteArrayView parent = QByteArrayView(m_markup.at(i)).first(m_parentSize.at(i));
        const ReplyPieces::EntryText text{m_root, parent,
                                          QByteArrayView(m_markup.at(i)).sliced(parent.size())};
        const int twin = find(text);
        if (twin < 0) {
            m_index.insert(m_hashes.at(i), i);
            continue;
        }
        repeated << twin << i;
        // Both were known by the same markup: each listed entry gets an element of its own.
        if (m_entries.entries.at(i) == m_entries.entries.at(twin))
            m_entries.entries[i] = m_entries.entries.at(i).cloneNode(true).toElement();
    }
    for (auto it = m_index.begin(); it != m_index.end();)
        it = repeated.contains(it.value()) ? m_index.erase(it) : std::next(it);
}

int KnownEntries::find(const ReplyPieces::EntryText &text) const {
    if (m_index.isEmpty() || text.root != QByteArrayView(m_root))
        return -1;
    const size_t hash = hashOf(text);
    for (auto it = m_index.constFind(hash); it != m_index.cend() && it.key() == hash; ++it) {
        if (sameMarkup(it.value(), text))
            return it.value();
    }
    return -1;
}
