#pragma once

#include "ReplyScan.h"

#include <QByteArray>
#include <QDomDocument>
#include <functional>

// A large reply read in pieces on several workers at once. Each piece is cut just before a
// start tag and repeats the start tags open there, so it parses alone to what that stretch of
// the whole document holds; the pieces' nodes are then moved, in order, into one document.
namespace ReplyPieces {
// An entry's markup as the reply holds it, when it was read in pieces: the root's start tag,
// its parent's start tag and its own text, from its start tag to the end of its end tag, which
// together say all it means. `known` is what a Recall told of it: -1 for an entry it does not
// know.
struct EntryText {
    QByteArrayView root;
    QByteArrayView parent;
    QByteArrayView markup;
    int known = -1;
};

// Work on one entry (an element at a given depth below the root), on the worker that read its
// piece: it may read and change that entry's own subtree only. `piece` tells which piece the
// entry was read in (WHOLE for a reply read whole); pieces follow the document's order, and the
// entries of one piece come in that order, one after another on one thread. A reply read in
// pieces gives every entry once; when its pieces fail, the reply is read whole and every entry
// is given again as WHOLE, after what the pieces gave. `text` is the entry's markup when the
// reply was read in pieces with a Recall (empty otherwise); an entry the Recall knew comes as
// a null element with `text.known` set.
using EntryStep = std::function<void(QDomElement &entry, int piece, const EntryText &text)>;
constexpr int WHOLE = -1;

// Tells, from its markup, an entry that the step knows from an earlier reply and takes as it
// was: an index of the step's own, or -1. It runs on the pieces' readers before they read and
// must only read. A known entry is left out of what is read, and so out of the document.
using Recall = std::function<int(const EntryText &text)>;

// Parses `body` as QDomDocument::setContent(body, true) would, in pieces of about `pieceBytes`,
// giving every element `entryDepth` (1 or 2) levels below the root `eachEntry` (when set) on the
// way. For a body the quick scan reads exactly and without markup inside the root (see
// ReplyScan). False when the
// body is not worth cutting or a piece is not well-formed: `document` is then untouched, and
// the whole body is for the ordinary parse, which also tells why.
bool parse(const QByteArray &body, qsizetype pieceBytes, QDomDocument *document,
           const EntryStep &eachEntry = {}, int entryDepth = 1, const Recall &recall = {});
// How deep a cut may fall: with work per entry only where no entry is open, so no entry is
// split.
int cutDepth(const EntryStep &eachEntry, int entryDepth);
// The same at cuts already found (ReplyScan::cuts() at a nesting of at most cutDepth()), and
// with a Recall at the entries found with them.
bool parse(const QByteArray &body, const QList<ReplyScan::Cut> &cuts, QDomDocument *document,
           const EntryStep &eachEntry = {}, int entryDepth = 1,
           const QList<ReplyScan::Entry> &entries = {}, const Recall &recall = {});

// Gives `step` every element `depth` (1 or 2) levels below the root of `document`, in document
// order, as the piece `piece`.
void forEachEntry(const QDomDocument &document, int depth, const EntryStep &step, int piece);
// The elements `depth` (1 or 2) levels below the root of `document`, in document order.
QList<QDomElement> entriesOf(const QDomDocument &document, int depth);

// Pieces at most read at once.
int workers();

// Runs work(0) .. work(parts - 1) at once, part 0 on this thread, each other part on whichever
// thread (a worker, or this one) is free first, and returns when all are done. Each part must
// touch only what no other part touches. `meanwhile`, when given, runs on this thread once every
// part has been taken, while the last ones may still be running elsewhere.
void inParallel(int parts, const std::function<void(int part)> &work,
                const std::function<void()> &meanwhile = {});
} // namespace ReplyPieces
