#include "ReplyPieces.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// One call of inParallel: its parts go to whichever thread asks first.
struct Job {
    std::atomic<int> next{1}; // part 0 is the caller's
    std::atomic<int> left{0};
    int parts = 0;
    const std::function<void(int)> *work = nullptr;

    // Runs parts until none is left to take. A thread that comes when every part is taken
    // leaves without touching `work`, which may be gone by then.
    void pull() {
        for (int part = next.fetch_add(1); part < parts; part = next.fetch_add(1))
            run(part);
    }
    void run(int part) {
        (*work)(part);
        if (left.fetch_sub(1) == 1)
            left.notify_all();
    }
};

// Threads that sleep until a job is offered, all woken by one call. A thread pool wakes its
// threads one at a time, each under the pool's lock, and on a busy host every wake held the
// caller up for tens of microseconds before it could start on its own part.
class Crew {
public:
    explicit Crew(int helpers) {
        for (int i = 0; i < helpers; ++i)
            std::thread([this] { serve(); }).detach();
    }

    void offer(const std::shared_ptr<Job> &job) {
        {
            const std::lock_guard lock(m_mutex);
            m_current = job;
        }
        m_offers.fetch_add(1);
        m_offers.notify_all();
    }

private:
    [[noreturn]] void serve() {
        std::uint32_t seen = m_offers.load();
        for (;;) {
            m_offers.wait(seen);
            seen = m_offers.load();
            // A later offer may have replaced this one: its caller finishes its own parts.
            std::shared_ptr<Job> job;
            {
                const std::lock_guard lock(m_mutex);
                job = m_current;
            }
            if (job)
                job->pull();
        }
    }

    // A lock, taken once per wake, rather than std::atomic<std::shared_ptr>: GCC 12's load
    // reads the pointer, then lets its inner lock go with a relaxed order (a race the thread
    // sanitizer reports against the next store), and the piece tests crashed with it.
    std::mutex m_mutex;
    std::shared_ptr<Job> m_current; // guarded
    std::atomic<std::uint32_t> m_offers{0};
};

Crew &crew() {
    // Never destroyed: its threads sleep until the process ends.
    static Crew *const c = new Crew(ReplyPieces::workers() - 1);
    return *c;
}

// The qualified name of the start tag at [begin, end).
QByteArray tagName(const QByteArray &body, qsizetype begin, qsizetype end) {
    qsizetype stop = begin + 1;
    while (stop < end) {
        const char c = body.at(stop);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>')
            break;
        ++stop;
    }
    return body.mid(begin + 1, stop - begin - 1);
}

struct Piece {
    QByteArray text;
    int spine = 0; // elements open where the piece begins, the root included
    // With a Recall: the piece's entries in order, the known ones left out of `text`.
    bool recalling = false;
    std::vector<ReplyPieces::EntryText> entries;
    QDomDocument document;
    bool parsed = false;
};

void read(Piece &piece, int index, const ReplyPieces::EntryStep &eachEntry, int entryDepth) {
    piece.parsed = piece.document.setContent(piece.text, true);
    piece.text = QByteArray();
    // Cut only where no entry is open: every entry of this piece is whole here.
    if (!piece.parsed || !eachEntry)
        return;
    if (!piece.recalling) {
        ReplyPieces::forEachEntry(piece.document, entryDepth, eachEntry, index);
        return;
    }
    // The entries read, and the known ones in their places between them.
    QList<QDomElement> read = ReplyPieces::entriesOf(piece.document, entryDepth);
    const auto unknown = std::count_if(piece.entries.cbegin(), piece.entries.cend(),
                                       [](const ReplyPieces::EntryText &e) { return e.known < 0; });
    if (qsizetype(read.size()) != qsizetype(unknown)) {
        piece.parsed = false; // the scan and the parser disagree: the whole read settles it
        return;
    }
    auto next = read.begin();
    for (const ReplyPieces::EntryText &text : piece.entries) {
        QDomElement known;
        eachEntry(text.known < 0 ? *next++ : known, index, text);
    }
}

// Moves every node from `from` on (the following siblings too) into `to`.
bool moveFrom(QDomNode from, QDomNode to) {
    while (!from.isNull()) {
        const QDomNode next = from.nextSibling();
        if (to.appendChild(from).isNull())
            return false;
        from = next;
    }
    return true;
}

// Puts the piece's nodes where they stand in the whole: its spine (the repeated start tags)
// matches the last open elements of `whole`, so what follows each spine element goes after
// its match.
bool merge(QDomDocument &whole, Piece &piece) {
    std::vector<QDomNode> mine;
    std::vector<QDomNode> theirs;
    QDomNode q = piece.document.documentElement();
    QDomNode m = whole.documentElement();
    for (int k = 0; k < piece.spine; ++k) {
        if (k > 0) {
            q = q.firstChild();
            m = m.lastChild();
        }
        if (!q.isElement() || !m.isElement() || q.nodeName() != m.nodeName())
            return false;
        mine.push_back(q);
        theirs.push_back(m);
    }
    if (mine.empty() || !moveFrom(mine.back().firstChild(), theirs.back()))
        return false;
    for (int k = piece.spine - 2; k >= 0; --k) {
        if (!moveFrom(mine[size_t(k) + 1].nextSibling(), theirs[size_t(k)]))
            return false;
    }
    // What follows the root (the last piece's comments, say).
    return moveFrom(mine.front().nextSibling(), whole);
}

} // namespace

namespace ReplyPieces {

int workers() {
    return qBound(1, QThread::idealThreadCount(), 8);
}

void inParallel(int parts, const std::function<void(int part)> &work,
                const std::function<void()> &meanwhile) {
    if (parts <= 0)
        return;
    auto job = std::make_shared<Job>();
    job->parts = parts;
    job->left = parts;
    job->work = &work;
    if (parts > 1)
        crew().offer(job);
    job->run(0);
    job->pull();
    if (meanwhile)
        meanwhile();
    for (int left = job->left.load(); left != 0; left = job->left.load())
        job->left.wait(left);
}

void forEachEntry(const QDomDocument &document, int depth, const EntryStep &step, int piece) {
    const QDomElement root = document.documentElement();
    for (QDomElement child = root.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (depth <= 1) {
            step(child, piece, {});
            continue;
        }
        for (QDomElement entry = child.firstChildElement(); !entry.isNull();
             entry = entry.nextSiblingElement())
            step(entry, piece, {});
    }
}

QList<QDomElement> entriesOf(const QDomDocument &document, int depth) {
    QList<QDomElement> all;
    forEachEntry(
        document, depth, [&all](QDomElement &entry, int, const EntryText &) { all.append(entry); },
        0);
    return all;
}

int cutDepth(const EntryStep &eachEntry, int entryDepth) {
    return eachEntry ? qBound(1, entryDepth, 2) : 3;
}

bool parse(const QByteArray &body, qsizetype pieceBytes, QDomDocument *document,
           const EntryStep &eachEntry, int entryDepth, const Recall &recall) {
    QList<ReplyScan::Entry> entries;
    const QList<ReplyScan::Cut> cuts =
        ReplyScan::cuts(body, pieceBytes, cutDepth(eachEntry, entryDepth),
                        recall ? &entries : nullptr, qBound(1, entryDepth, 2));
    return parse(body, cuts, document, eachEntry, entryDepth, entries, recall);
}

bool parse(const QByteArray &body, const QList<ReplyScan::Cut> &cuts, QDomDocument *document,
           const EntryStep &eachEntry, int entryDepth, const QList<ReplyScan::Entry> &entries,
           const Recall &recall) {
    entryDepth = qBound(1, entryDepth, 2);
    if (cuts.isEmpty())
        return false;
    const bool recalling = recall && eachEntry;

    const auto openTags = [&body](const ReplyScan::Cut &cut) {
        QByteArray tags;
        for (const auto &[begin, end] : cut.open)
            tags += body.mid(begin, end - begin);
        return tags;
    };
    const auto closeTags = [&body](const ReplyScan::Cut &cut) {
        QByteArray tags;
        for (auto it = cut.open.crbegin(); it != cut.open.crend(); ++it)
            tags += "</" + tagName(body, it->first, it->second) + '>';
        return tags;
    };
    std::vector<Piece> pieces(size_t(cuts.size()) + 1);
    // Each thread cuts the piece it reads, so the others are woken without waiting on the copies.
    const auto cut = [&](size_t i) {
        const qsizetype from = i == 0 ? 0 : cuts.at(qsizetype(i) - 1).at;
        const qsizetype to = i + 1 == pieces.size() ? body.size() : cuts.at(qsizetype(i)).at;
        Piece &piece = pieces[i];
        if (i > 0) {
            piece.text = openTags(cuts.at(qsizetype(i) - 1));
            piece.spine = int(cuts.at(qsizetype(i) - 1).open.size());
        }
        const QByteArrayView all(body);
        qsizetype copied = from;
        if (recalling) {
            const auto &[rootBegin, rootEnd] = cuts.constFirst().open.constFirst();
            const QByteArrayView root = all.sliced(rootBegin, rootEnd - rootBegin);
            // The known entries are left out; cuts never fall inside an entry.
            piece.recalling = true;
            auto entry = std::lower_bound(
                entries.cbegin(), entries.cend(), from,
                [](const ReplyScan::Entry &e, qsizetype at) { return e.begin < at; });
            for (; entry != entries.cend() && entry->begin < to; ++entry) {
                EntryText text{
                    root, all.sliced(entry->parentBegin, entry->parentEnd - entry->parentBegin),
                    all.sliced(entry->begin, entry->end - entry->begin)};
                text.known = recall(text);
                if (text.known >= 0) {
                    piece.text += all.sliced(copied, entry->begin - copied);
                    copied = entry->end;
                }
                piece.entries.push_back(text);
            }
        }
        piece.text += all.sliced(copied, to - copied);
        if (i + 1 < pieces.size())
            piece.text += closeTags(cuts.at(qsizetype(i)));
    };

    // Each piece goes into the whole as soon as it and those before it are read, while the last
    // ones are still being read on other threads (they touch their own pieces only).
    const std::unique_ptr<std::atomic<bool>[]> isRead(new std::atomic<bool>[pieces.size()]());
    QDomDocument whole;
    size_t merged = 0;
    const auto mergeInOrder = [&] {
        for (; merged < pieces.size(); ++merged) {
            isRead[merged].wait(false, std::memory_order_acquire);
            Piece &piece = pieces[merged];
            if (!piece.parsed)
                return;
            if (merged == 0)
                whole = piece.document;
            else if (!merge(whole, piece))
                return;
        }
    };
    inParallel(
        int(pieces.size()),
        [&pieces, &cut, &eachEntry, entryDepth, &isRead](int i) {
            cut(size_t(i));
            read(pieces[size_t(i)], i, eachEntry, entryDepth);
            isRead[size_t(i)].store(true, std::memory_order_release);
            isRead[size_t(i)].notify_all();
        },
        mergeInOrder);
    if (merged < pieces.size())
        return false;
    *document = whole;
    return true;
}

} // namespace ReplyPieces
