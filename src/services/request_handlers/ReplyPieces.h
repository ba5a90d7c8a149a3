#pragma once

#include "ReplyScan.h"

#include <QByteArray>
#include <QDomDocument>
#include <functional>

// A large reply read in pieces on several workers at once. Each piece is cut just before a
// start tag and repeats the start tags open there, so it parses alone to what that stretch of
// the whole document holds; the pieces' nodes are then moved, in order, into one document.
namespace ReplyPieces {
// Work on one entry (an element at a given depth below the root), on the worker that read its
// piece: it may read and change that entry's own subtree only. `piece` tells which piece the
// entry was read in (WHOLE for a reply read whole); pieces follow the document's order, and the
// entries of one piece come in that order, one after another on one thread. A reply read in
// pieces gives every entry once; when its pieces fail, the reply is read whole and every entry
// is given again as WHOLE, after what the pieces gave.
using EntryStep = std::function<void(QDomElement &entry, int piece)>;
constexpr int WHOLE = -1;

// Parses `body` as QDomDocument::setContent(body, true) would, in pieces of about `pieceBytes`,
// giving every element `entryDepth` (1 or 2) levels below the root `eachEntry` (when set) on the
// way. For a body the quick scan reads exactly and without markup inside the root (see
// ReplyScan). False when the
// body is not worth cutting or a piece is not well-formed: `document` is then untouched, and
// the whole body is for the ordinary parse, which also tells why.
bool parse(const QByteArray &body, qsizetype pieceBytes, QDomDocument *document,
           const EntryStep &eachEntry = {}, int entryDepth = 1);
// How deep a cut may fall: with work per entry only where no entry is open, so no entry is
// split.
int cutDepth(const EntryStep &eachEntry, int entryDepth);
// The same at cuts already found (ReplyScan::cuts() at a nesting of at most cutDepth()).
bool parse(const QByteArray &body, const QList<ReplyScan::Cut> &cuts, QDomDocument *document,
           const EntryStep &eachEntry = {}, int entryDepth = 1);

// Gives `step` every element `depth` (1 or 2) levels below the root of `document`, in document
// order, as the piece `piece`.
void forEachEntry(const QDomDocument &document, int depth, const EntryStep &step, int piece);

// Pieces at most read at once.
int workers();

// Runs work(0) .. work(parts - 1) at once, part 0 on this thread, each other part on whichever
// thread (a worker, or this one) is free first, and returns when all are done. Each part must
// touch only what no other part touches. `meanwhile`, when given, runs on this thread once every
// part has been taken, while the last ones may still be running elsewhere.
void inParallel(int parts, const std::function<void(int part)> &work,
                const std::function<void()> &meanwhile = {});
} // namespace ReplyPieces
