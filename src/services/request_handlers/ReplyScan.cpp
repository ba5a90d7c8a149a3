#include "ReplyScan.h"

#include <QChar>
#include <cstring>

namespace {

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The code point starting at p (UTF-8), and its length; length 0 for a broken sequence.
char32_t decodeAt(const char *p, const char *end, int *length) {
    const auto b = static_cast<unsigned char>(*p);
    int n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || end - p < n) {
        *length = 0;
        return 0;
    }
    char32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (int i = 1; i < n; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if ((c & 0xC0) != 0x80) {
            *length = 0;
            return 0;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    *length = n;
    return cp;
}

// Start of the code point that ends just before `end`.
const char *lastCodePoint(const char *begin, const char *end) {
    const char *p = end - 1;
    while (p > begin && (static_cast<unsigned char>(*p) & 0xC0) == 0x80 && end - p < 4)
        --p;
    return p;
}

// White space as text trimming sees it (any Unicode space), at the front or the back of a run.
// `reference` is set when the edge is a character reference, which may stand for a space.
int leadingSpace(const char *p, const char *end, bool *reference) {
    if (*p == '&' && end - p > 1 && p[1] == '#') {
        *reference = true;
        return 0;
    }
    int length = 0;
    const char32_t cp = decodeAt(p, end, &length);
    return length > 0 && QChar::isSpace(cp) ? length : 0;
}

int trailingSpace(const char *begin, const char *end, bool *reference) {
    if (end[-1] == ';') {
        // "&#...;" at the end: a character reference.
        for (const char *q = end - 2; q >= begin && end - q < 16; --q) {
            if (*q == '&') {
                *reference = q + 1 < end && q[1] == '#';
                break;
            }
        }
        return 0;
    }
    const char *p = lastCodePoint(begin, end);
    int length = 0;
    const char32_t cp = decodeAt(p, end, &length);
    return length > 0 && p + length == end && QChar::isSpace(cp) ? length : 0;
}

bool allXmlSpace(const char *p, const char *end) {
    for (; p < end; ++p) {
        if (!isXmlSpace(*p))
            return false;
    }
    return true;
}

const char *find(const char *p, const char *end, const char *needle) {
    const size_t n = std::strlen(needle);
    while (end - p >= ptrdiff_t(n)) {
        p = static_cast<const char *>(std::memchr(p, needle[0], size_t(end - p)));
        if (!p || end - p < ptrdiff_t(n))
            return nullptr;
        if (std::memcmp(p, needle, n) == 0)
            return p;
        ++p;
    }
    return nullptr;
}

// UTF-8 by default; any other declared encoding is left to the full checks.
bool declaresUtf8OrNothing(const char *p, const char *end) {
    if (end - p < 5 || std::memcmp(p, "<?xml", 5) != 0)
        return true;
    const char *close = find(p, end, "?>");
    if (!close)
        return false;
    const char *at = find(p, close, "encoding");
    if (!at)
        return true;
    const char *q = at + 8;
    while (q < close && (isXmlSpace(*q) || *q == '='))
        ++q;
    if (q >= close || (*q != '"' && *q != '\''))
        return false;
    const char quote = *q++;
    const char *nameEnd = static_cast<const char *>(std::memchr(q, quote, size_t(close - q)));
    if (!nameEnd)
        return false;
    const QByteArray name = QByteArray(q, int(nameEnd - q)).toLower();
    return name == "utf-8" || name == "utf8";
}

// Where walk() may cut the body, and the start tags open on its way (those a cut may need
// alone: the open list stays as short as `maxDepth`, however deep the body).
struct Cutting {
    qsizetype pieceBytes = 0;
    int maxDepth = 0;
    qsizetype last = 0;
    QList<QPair<qsizetype, qsizetype>> open;
    QList<ReplyScan::Cut> cuts;
    int entryDepth = 0;     // 0: entries not noted
    ReplyScan::Entry entry; // the one open
    QList<ReplyScan::Entry> entries;

    // Entries are noted at a depth a cut may fall at, so each open one's parent is open too.
    void noteEntriesAt(int depth) {
        if (depth >= 1 && depth <= maxDepth)
            entryDepth = depth;
    }
};

// Walks the markup once. With `out`, also writes the body with trimmed text runs (only once a
// run needs it: `out` stays empty when none does), and sets `*untrimmable` when trimming must
// be left to the parser; with `cutting`, notes where it may be cut (into `out` when it was
// written). Returns false when the result is not exact.
bool walk(const QByteArray &body, ReplyScan *scan, QByteArray *out, bool *untrimmable,
          Cutting *cutting = nullptr) {
    const char *begin = body.constData();
    const char *end = begin + body.size();
    const char *p = begin;
    if (end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0)
        p += 3;
    if (end - p >= 2 && ((p[0] == '\xFE' && p[1] == '\xFF') || (p[0] == '\xFF' && p[1] == '\xFE')))
        return false;
    if (std::memchr(p, '\0', size_t(end - p)) || !declaresUtf8OrNothing(p, end))
        return false;

    int depth = 0;
    bool seenRoot = false;
    const char *copied = begin; // with `out`: bytes before this are written
    // Where a byte of the body lands in what is read: `out` once it is written, else the body.
    const auto placed = [&](const char *at) {
        return copied == begin ? at - begin : out->size() + (at - copied);
    };
    while (p < end) {
        const char *lt = static_cast<const char *>(std::memchr(p, '<', size_t(end - p)));
        const char *textEnd = lt ? lt : end;
        if (textEnd > p && depth > 0 && !allXmlSpace(p, textEnd)) {
            bool reference = false;
            const char *a = p;
            const char *b = textEnd;
            for (int n; a < b && (n = leadingSpace(a, b, &reference)) > 0;)
                a += n;
            for (int n; b > a && (n = trailingSpace(a, b, &reference)) > 0;)
                b -= n;
            if (reference) {
                scan->edgeSpace = true;
                if (out) {
                    *untrimmable = true;
                    out = nullptr;
                    cutting = nullptr;
                }
            }
            if (a != p || b != textEnd) {
                scan->edgeSpace = true;
                if (out) {
                    if (copied == begin)
                        out->reserve(body.size());
                    out->append(copied, int(p - copied));
                    out->append(a, int(b - a));
                    copied = textEnd;
                }
            }
        }
        if (!lt)
            break;
        p = lt;
        if (end - p < 2)
            return false;
        const char next = p[1];
        if (next == '/') {
            const char *gt = static_cast<const char *>(std::memchr(p, '>', size_t(end - p)));
            if (!gt)
                return false;
            --depth;
            if (cutting && cutting->entryDepth > 0 && depth == cutting->entryDepth) {
                cutting->entry.end = placed(gt + 1);
                cutting->entries.append(cutting->entry);
            }
            if (cutting && depth < cutting->maxDepth && !cutting->open.isEmpty())
                cutting->open.removeLast();
            p = gt + 1;
        } else if (next == '?') {
            const char *close = find(p + 2, end, "?>");
            if (!close)
                return false;
            if (depth > 0)
                scan->markup = true;
            p = close + 2;
        } else if (next == '!') {
            const char *close = nullptr;
            if (end - p >= 4 && std::memcmp(p, "<!--", 4) == 0) {
                close = find(p + 4, end, "-->");
                if (close)
                    close += 3;
            } else if (end - p >= 9 && std::memcmp(p, "<![CDATA[", 9) == 0) {
                close = find(p + 9, end, "]]>");
                if (close)
                    close += 3;
            } else {
                return false; // a document type: its entities are for the full checks
            }
            if (!close)
                return false;
            if (depth > 0)
                scan->markup = true;
            p = close;
        } else {
            // A start tag; quoted values may hold '>'.
            const char *q = p + 1;
            while (q < end && *q != '>') {
                if (*q == '"' || *q == '\'') {
                    const char *closeQuote =
                        static_cast<const char *>(std::memchr(q + 1, *q, size_t(end - q - 1)));
                    if (!closeQuote)
                        return false;
                    q = closeQuote;
                }
                ++q;
            }
            if (q >= end)
                return false;
            ++scan->elements;
            if (depth == 0 && seenRoot)
                return false; // a second root: not well-formed, the parser says why
            seenRoot = true;
            if (cutting) {
                const qsizetype at = placed(p);
                if (depth >= 1 && depth <= cutting->maxDepth &&
                    at - cutting->last >= cutting->pieceBytes) {
                    cutting->cuts.append({at, cutting->open});
                    cutting->last = at;
                }
                if (cutting->entryDepth > 0 && depth == cutting->entryDepth) {
                    const auto &[parentBegin, parentEnd] = cutting->open.constLast();
                    cutting->entry = {at, at + (q + 1 - p), parentBegin, parentEnd};
                    if (q[-1] == '/')
                        cutting->entries.append(cutting->entry);
                }
                if (q[-1] != '/' && depth < cutting->maxDepth)
                    cutting->open.append({at, at + (q + 1 - p)});
            }
            if (q[-1] != '/' && ++depth > scan->depth)
                scan->depth = depth;
            p = q + 1;
        }
    }
    if (out && copied != begin)
        out->append(copied, int(end - copied));
    return depth == 0;
}

} // namespace

ReplyScan ReplyScan::of(const QByteArray &body, Reading *reading) {
    ReplyScan scan;
    Cutting cutting;
    cutting.pieceBytes = reading->pieceBytes;
    cutting.maxDepth = reading->maxDepth;
    cutting.noteEntriesAt(reading->entryDepth);
    bool untrimmable = false;
    reading->trimmed.clear();
    scan.exact = walk(body, &scan, &reading->trimmed, &untrimmable,
                      reading->pieceBytes > 0 ? &cutting : nullptr);
    const bool readable = scan.exact && !scan.markup && !untrimmable;
    reading->cuts = readable && reading->pieceBytes > 0 ? cutting.cuts : QList<Cut>();
    reading->entries = reading->cuts.isEmpty() ? QList<Entry>() : cutting.entries;
    if (!readable)
        reading->trimmed.clear();
    return scan;
}

QList<ReplyScan::Cut> ReplyScan::cuts(const QByteArray &body, qsizetype pieceBytes, int maxDepth,
                                      QList<Entry> *entries, int entryDepth) {
    ReplyScan scan;
    Cutting cutting;
    cutting.pieceBytes = pieceBytes;
    cutting.maxDepth = maxDepth;
    if (entries)
        cutting.noteEntriesAt(entryDepth);
    if (!walk(body, &scan, nullptr, nullptr, &cutting) || scan.markup)
        return {};
    if (entries)
        *entries = cutting.entries;
    return cutting.cuts;
}
