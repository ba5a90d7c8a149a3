#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// A quick look at a reply's bytes before the document parser sees them: how deep and how many
// elements, and whether the parsed text will need trimming. Exact for UTF-8 replies without a
// document type declaration, which is every reply a chat server sends; anything else is left to
// the full checks (`exact` false).
struct ReplyScan {
    bool exact = false;     // the figures below can be relied on
    int depth = 0;          // deepest element nesting
    qint64 elements = 0;    // start tags
    bool markup = false;    // comments, CDATA sections or instructions inside the root
    bool edgeSpace = false; // some text begins or ends with white space

    // A place where the body may be cut for reading in pieces: just before a start tag inside
    // the root, with the start tags of the elements open there (offsets into the body, the root
    // first), which a piece must repeat for its content to mean what it means in the whole.
    struct Cut {
        qsizetype at = 0;
        QList<QPair<qsizetype, qsizetype>> open; // [begin, end) of each open start tag
    };
    // Cuts at least `pieceBytes` apart, at a nesting of at most `maxDepth` open elements; none
    // when the scan is not exact or the body holds markup inside the root.
    // Where an element `entryDepth` levels below the root stands: its own markup, from its start
    // tag to the end of its end tag, and its parent's start tag (offsets into the body).
    struct Entry {
        qsizetype begin = 0;
        qsizetype end = 0;
        qsizetype parentBegin = 0;
        qsizetype parentEnd = 0;
    };
    // With `entries`, also the entries at `entryDepth` (1 or 2, at most `maxDepth`), in order.
    static QList<Cut> cuts(const QByteArray &body, qsizetype pieceBytes, int maxDepth,
                           QList<Entry> *entries = nullptr, int entryDepth = 0);

    // What the scan's walk also gathers for reading the body: its trimmed text and its cuts.
    struct Reading {
        qsizetype pieceBytes = 0; // 0: no cuts
        int maxDepth = 0;
        // The body with the white space at both ends of every text run removed, as trimming
        // each parsed text node would, when some run needed it; for an exact scan without
        // markup. Empty otherwise, and when a run's edge is a character reference (decoding is
        // left to the parser and the full trimming).
        QByteArray trimmed;
        // As cuts() gives them, into `trimmed` when that is set, else into the body; none when
        // the text needed trimming that is left to the parser.
        QList<Cut> cuts;
        // With cuts and an entry depth (1 or 2, at most maxDepth): the entries, placed as the
        // cuts are.
        int entryDepth = 0;
        QList<Entry> entries;
    };
    // The scan of `body`, and on the same walk what `reading` asks for.
    static ReplyScan of(const QByteArray &body, Reading *reading);
};
