/*
 * Keeps one XML element as UTF-8 characters plus a table of fields pointing into them, and reads,
 * compares and edits it in that form. Copies of an entry share one Data, so an edit through one is
 * seen by all its holders; an entry without Data is null, reads as empty and ignores edits.
 * Builder gathers an element from start() to finish(), which packs it into a single block. Lookups
 * scan the fields and decode only what they return. Edits go through set(), which leaves the block
 * behind and ends in seal(), whose digest lets sameContent() reject most differences early.
 */
#include "XmlEntry.h"

#include <algorithm>
#include <cstring>

using Field = XmlEntryField;

// fields[0] is the element's name, fields[1] its own text; attributes and children follow.
struct XmlEntry::Data {
    // As read, both lie in `block`, one allocation: three an entry were a third of a small
    // reply's read, and as much again when it was let go. A change copies them out first.
    QByteArray chars;
    QList<Field> fields;
    // While this is set, `chars` and `fields` are only views into it and must not outlive it; null
    // means both own their storage.
    std::unique_ptr<char[]> block;
    // Nested entries are not part of `digest`, so a comparison has to visit them separately.
    QList<XmlEntry> children;
    // A hash of the fields, attributes in any order, kept by every change: entries that
    // differ nearly always differ in it, and comparing it touches neither buffer (a list of
    // 10,000 changed visitors was compared byte by byte on the event thread).
    size_t digest = 0;

    // A field's value starts right where its name ends, so one offset serves both. The views hold
    // only until `chars` is changed or replaced.
    QByteArrayView name(const Field &f) const { return {chars.constData() + f.at, f.nameSize}; }
    QByteArrayView value(const Field &f) const {
        return {chars.constData() + f.at + f.nameSize, f.valueSize};
    }
};

namespace {
// A field's name and value, with its kind and where its name ends: eight bytes a step (the
// general hash's set-up cost more than these short texts).
size_t fieldHash(const XmlEntry::Data &d, const Field &f) {
    const char *p = d.chars.constData() + f.at;
    size_t n = f.nameSize + f.valueSize;
    // Seeding with the name's length keeps apart fields whose joined bytes agree: "ab" with "c"
    // and "a" with "bc" both hash the three bytes "abc".
    quint64 h = (quint64(f.kind) << 32 | f.nameSize) * 0x9E3779B97F4A7C15ULL;
    for (; n >= 8; n -= 8, p += 8) {
        quint64 w;
        // Copied rather than read through a pointer, as a field may start at any offset and need
        // not be aligned.
        memcpy(&w, p, 8);
        h = (h ^ w) * 0xBF58476D1CE4E5B9ULL;
        h ^= h >> 29;
    }
    // The last 0 to 7 bytes go into a zeroed word, so no stray bytes enter the hash; of 19 bytes,
    // two full steps leave 3 for here. Mixing in `n` tells a short tail from one that really ends
    // in zero bytes.
    quint64 w = 0;
    memcpy(&w, p, n);
    h = (h ^ w ^ n) * 0x94D049BB133111EBULL;
    return size_t(h ^ (h >> 31));
}

// Attribute hashes are added up, so their order has no effect, while each other field is folded
// into the running product, so theirs does. Offsets are left out: the same fields laid out
// differently in `chars` get the same digest. Any change to the fields or their bytes must end
// here, or sameContent() would judge by the old digest.
void seal(XmlEntry::Data &d) {
    size_t ordered = 0, attributes = 0;
    for (const Field &f : std::as_const(d.fields)) {
        if (f.kind == Field::Attribute)
            attributes += fieldHash(d, f);
        else
            ordered = (ordered ^ fieldHash(d, f)) * 0x9E3779B97F4A7C15ULL;
    }
    d.digest = ordered ^ (attributes * 0xBF58476D1CE4E5B9ULL);
}

// The entry's fields and text in allocations of their own, to be changed.
void own(XmlEntry::Data &d) {
    if (!d.block)
        return;
    // Room for the console's own fields, which are added this way.
    QByteArray chars;
    // Appending to reserved buffers copies the bytes. Assigning the old containers instead would
    // share their views into the block, which would dangle after the reset below.
    chars.reserve(d.chars.size() + 32);
    chars.append(d.chars);
    QList<Field> fields;
    fields.reserve(d.fields.size() + 2);
    fields.append(d.fields);
    d.chars = std::move(chars);
    d.fields = std::move(fields);
    d.block.reset();
}

// Encodes straight into the caller's buffer, without a temporary QByteArray. For example U+00E9
// takes the two-byte branch: 0xC0 | 3 gives C3, then 0x80 | 0x29 gives A9. A surrogate without its
// partner becomes U+FFFD, so the output stays valid UTF-8.
void appendUtf8(std::string &out, QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (c < 0x80) {
            out.push_back(char(c));
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        else if (QChar::isSurrogate(c))
            c = 0xFFFD;
        if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        }
        // The last six bits are written alike for the two-, three- and four-byte forms, so the
        // branches above leave them out.
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

// A stored name against a looked-up one; names are nearly always ASCII.
bool sameName(QByteArrayView stored, QStringView name) {
    if (stored.size() == name.size()) {
        bool ascii = true;
        for (qsizetype i = 0; i < name.size(); ++i) {
            const char16_t c = name[i].unicode();
            if (c >= 0x80) {
                ascii = false;
                break;
            }
            if (char(c) != stored[i])
                return false;
        }
        if (ascii)
            return true;
    }
    // Text beyond ASCII takes more UTF-8 bytes than UTF-16 units (U+00E9 is one unit but two
    // bytes), so only a longer stored text can still match. That spares the conversion in the
    // other cases.
    return stored.size() > name.size() && stored == QByteArrayView(name.toUtf8());
}

QString decoded(QByteArrayView bytes) {
    return QString::fromUtf8(bytes.data(), bytes.size());
}

// "a:b" gives "b", and a name without a colon comes back whole. The result is a view of the
// caller's characters, so these must outlive it.
QStringView localPart(QStringView name) {
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

// Match::NoNamespace turns down fields whose kind records a namespace; otherwise the name alone
// decides.
bool matches(const XmlEntry::Data &d, const Field &f, QStringView name, XmlEntry::Match match) {
    const bool namespaced = f.kind == Field::ChildNs || f.kind == Field::TagNs;
    if (match == XmlEntry::Match::NoNamespace && namespaced)
        return false;
    return sameName(d.name(f), name);
}

// The first match in field order wins. The pointer leads into the entry's field list, so it must
// not be used after a change to the entry.
const Field *childField(const XmlEntry::Data *d, QStringView name, XmlEntry::Match match) {
    if (!d)
        return nullptr;
    for (const Field &f : d->fields) {
        if ((f.kind == Field::Child || f.kind == Field::ChildNs) && matches(*d, f, name, match))
            return &f;
    }
    return nullptr;
}

const Field *attributeField(const XmlEntry::Data *d, QStringView name) {
    if (!d)
        return nullptr;
    for (const Field &f : d->fields) {
        if (f.kind == Field::Attribute && sameName(d->name(f), name))
            return &f;
    }
    return nullptr;
}
} // namespace

QString XmlEntry::localName() const {
    return d ? decoded(d->name(d->fields.at(0))) : QString();
}

bool XmlEntry::hasNamespace() const {
    return d && d->fields.at(0).kind == Field::TagNs;
}

bool XmlEntry::isNamed(QStringView name, Match match) const {
    return d && matches(*d, d->fields.at(0), name, match);
}

QString XmlEntry::attribute(QStringView name) const {
    const Field *f = attributeField(d.get(), name);
    return f ? decoded(d->value(*f)) : QString();
}

bool XmlEntry::hasAttribute(QStringView name) const {
    return attributeField(d.get(), name);
}

// Compares without decoding the stored value. A missing attribute counts as empty, so it equals an
// empty `value`.
bool XmlEntry::attributeIs(QStringView name, QStringView value) const {
    const Field *f = attributeField(d.get(), name);
    return f ? sameName(d->value(*f), value) : value.isEmpty();
}

void XmlEntry::setAttribute(QStringView name, const QString &value) {
    set({{true, name, value}});
}

QString XmlEntry::text() const {
    return d ? decoded(d->value(d->fields.at(1))) : QString();
}

// A child is held either as a field with its text or as an entry of its own, so both places are
// searched, the fields first.
bool XmlEntry::hasChild(QStringView name, Match match) const {
    return childField(d.get(), name, match) || !firstChild(name, match).isNull();
}

QString XmlEntry::childText(QStringView name, Match match) const {
    if (const Field *f = childField(d.get(), name, match))
        return decoded(d->value(*f));
    return firstChild(name, match).text();
}

// Gives the texts of all matching child fields in order, repeats included; children held as
// entries are not looked at.
QStringList XmlEntry::childTexts(QStringView name, Match match) const {
    QStringList out;
    if (d) {
        for (const Field &f : std::as_const(d->fields)) {
            if ((f.kind == Field::Child || f.kind == Field::ChildNs) && matches(*d, f, name, match))
                out.append(decoded(d->value(f)));
        }
    }
    return out;
}

// Returns whether anything was written: false for a null entry or when the first matching field
// already has this text. A child not found among the fields is added, even with an empty text.
bool XmlEntry::setChildText(QStringView name, const QString &text, Match match) {
    if (!d)
        return false;
    const Field *f = childField(d.get(), name, match);
    if (f && sameName(d->value(*f), text))
        return false;
    set({{false, name, text, match}});
    return true;
}

void XmlEntry::set(std::initializer_list<Setting> settings) {
    if (!d)
        return;
    // One value (the console's own fields, mostly): a new one is added at the end, one of the
    // same length written over; anything else rewrites the entry.
    if (settings.size() == 1 && !settings.begin()->remove && !settings.begin()->name.isEmpty()) {
        const Setting &s = *settings.begin();
        const auto fits = [&](const Field &f) {
            if (s.attribute)
                return f.kind == Field::Attribute;
            return f.kind == Field::Child ||
                   (f.kind == Field::ChildNs && s.match == Match::AnyNamespace);
        };
        const auto it = std::find_if(d->fields.cbegin(), d->fields.cend(), [&](const Field &f) {
            return fits(f) && sameName(d->name(f), s.name);
        });
        std::string value;
        appendUtf8(value, s.value);
        if (it == d->fields.cend()) {
            std::string name;
            appendUtf8(name, s.name);
            Field f;
            f.kind = s.attribute ? Field::Attribute : Field::Child;
            f.at = quint32(d->chars.size());
            f.nameSize = quint32(name.size());
            f.valueSize = quint32(value.size());
            own(*d);
            d->chars.append(name.data(), qsizetype(name.size()));
            d->chars.append(value.data(), qsizetype(value.size()));
            d->fields.append(f);
            seal(*d);
            return;
        }
        if (it->valueSize == value.size()) {
            // Worked out before own(), which replaces the field list that `it` points into. The
            // offset itself stays right, since own() copies the characters unchanged.
            const quint32 at = it->at + it->nameSize;
            own(*d);
            std::copy(value.cbegin(), value.cend(), d->chars.data() + at);
            seal(*d);
            return;
        }
    }
    // The entry is written anew: its fields in order, values replaced, new ones at the end.
    std::string chars;
    chars.reserve(size_t(d->chars.size()) + 64);
    QList<Field> fields;
    fields.reserve(d->fields.size() + qsizetype(settings.size()));
    QList<bool> used(qsizetype(settings.size()), false);
    // A null `value` means "copy the raw bytes", so callers pass u"" for a setting that is null,
    // which would otherwise not come out as an empty text. The new text grows in a separate string
    // because `name` and `raw` still point into the old `chars`.
    const auto put = [&](Field::Kind kind, QByteArrayView name, QStringView value,
                         QByteArrayView raw) {
        Field f;
        f.kind = kind;
        f.at = quint32(chars.size());
        chars.append(name.data(), size_t(name.size()));
        f.nameSize = quint32(name.size());
        if (value.isNull())
            chars.append(raw.data(), size_t(raw.size()));
        else
            appendUtf8(chars, value);
        f.valueSize = quint32(chars.size()) - f.at - f.nameSize;
        fields.append(f);
    };
    for (const Field &f : std::as_const(d->fields)) {
        const QByteArrayView name = d->name(f);
        qsizetype replaced = -1;
        qsizetype i = 0;
        for (const Setting &s : settings) {
            const bool kindFits =
                s.attribute ? f.kind == Field::Attribute
                            : f.kind == Field::Child ||
                                  (f.kind == Field::ChildNs && s.match == Match::AnyNamespace);
            // Each setting is spent on one field, the first that fits; later fields of the same
            // name keep their values unless another setting names them too. The element's name and
            // text have kinds that never fit, so they stay at fields[0] and fields[1].
            if (!used.at(i) && kindFits && !s.name.isEmpty() && sameName(name, s.name)) {
                replaced = i;
                break;
            }
            ++i;
        }
        if (replaced >= 0 && (settings.begin() + replaced)->remove) {
            used[replaced] = true;
        } else if (replaced >= 0) {
            used[replaced] = true;
            const QString &value = (settings.begin() + replaced)->value;
            put(f.kind, name, value.isNull() ? QStringView(u"") : QStringView(value), {});
        } else {
            put(f.kind, name, QStringView(), d->value(f));
        }
    }
    // Settings that found no field are added here. Removals without a target and settings without
    // a name are dropped.
    qsizetype i = 0;
    for (const Setting &s : settings) {
        if (!used.at(i++) && !s.name.isEmpty() && !s.remove) {
            std::string name;
            appendUtf8(name, s.name);
            put(s.attribute ? Field::Attribute : Field::Child, QByteArrayView(name),
                s.value.isNull() ? QStringView(u"") : QStringView(s.value), {});
        }
    }
    d->chars = QByteArray(chars.data(), qsizetype(chars.size()));
    d->fields = std::move(fields);
    // Released only now, as the loop above was still reading names and values from it.
    d->block.reset();
    seal(*d);
}

QList<XmlEntry> XmlEntry::children() const {
    return d ? d->children : QList<XmlEntry>();
}

QList<XmlEntry> XmlEntry::children(QStringView name, Match match) const {
    QList<XmlEntry> out;
    if (d) {
        for (const XmlEntry &c : std::as_const(d->children)) {
            if (c.isNamed(name, match))
                out.append(c);
        }
    }
    return out;
}

XmlEntry XmlEntry::firstChild(QStringView name, Match match) const {
    if (d) {
        for (const XmlEntry &c : std::as_const(d->children)) {
            if (c.isNamed(name, match))
                return c;
        }
    }
    return {};
}

// Attributes keep their stored name, children go by local name. A child never displaces a key
// already there, so the first of several repeats wins, whereas an attribute overwrites.
QVariantMap XmlEntry::fields() const {
    QVariantMap map;
    if (!d)
        return map;
    for (const Field &f : std::as_const(d->fields)) {
        if (f.kind == Field::Attribute) {
            map.insert(decoded(d->name(f)), decoded(d->value(f)));
        } else if (f.kind == Field::Child || f.kind == Field::ChildNs) {
            // The decoded string lives until the end of this statement, so toString() has to copy
            // the local part out of it here.
            const QString name = localPart(decoded(d->name(f))).toString();
            if (!map.contains(name))
                map.insert(name, decoded(d->value(f)));
        }
    }
    // Inserted last, so the element's own text replaces an attribute or child called "text".
    map.insert(QStringLiteral("text"), text());
    return map;
}

bool XmlEntry::sameContent(const XmlEntry &other) const {
    if (d == other.d)
        return true;
    // Different digests prove different content; equal ones prove nothing, so the comparison goes
    // on. Children are compared in order, each by the same steps.
    if (!d || !other.d || d->digest != other.d->digest ||
        d->fields.size() != other.d->fields.size() ||
        d->children.size() != other.d->children.size())
        return false;
    for (qsizetype i = 0; i < d->children.size(); ++i) {
        if (!d->children.at(i).sameContent(other.d->children.at(i)))
            return false;
    }
    // Written alike (nearly always): the same bytes in the same places.
    if (d->chars == other.d->chars &&
        std::equal(d->fields.cbegin(), d->fields.cend(), other.d->fields.cbegin(),
                   [](const Field &a, const Field &b) {
                       return a.kind == b.kind && a.nameSize == b.nameSize &&
                              a.valueSize == b.valueSize;
                   }))
        return true;
    // Otherwise field by field, attributes in any order.
    const auto same = [](const Data &x, const Field &a, const Data &y, const Field &b) {
        return a.kind == b.kind && x.name(a) == y.name(b) && x.value(a) == y.value(b);
    };
    // Walks the other entry's fields that are not attributes, so these are compared in order
    // wherever attributes stand between them. This path is needed because set() may write the text
    // right after the element's name, while finish() puts it behind everything else.
    qsizetype other_ = 0;
    for (const Field &a : std::as_const(d->fields)) {
        if (a.kind == Field::Attribute) {
            if (std::none_of(other.d->fields.cbegin(), other.d->fields.cend(),
                             [&](const Field &b) { return same(*d, a, *other.d, b); }))
                return false;
            continue;
        }
        while (other_ < other.d->fields.size() &&
               other.d->fields.at(other_).kind == Field::Attribute)
            ++other_;
        if (other_ >= other.d->fields.size() || !same(*d, a, *other.d, other.d->fields.at(other_)))
            return false;
        ++other_;
    }
    return true;
}

void XmlEntry::Builder::start(QStringView name, bool hasNamespace) {
    m_chars.clear();
    m_fields.clear();
    m_text.resize(0);
    m_children.clear();
    Field tag;
    tag.kind = hasNamespace ? Field::TagNs : Field::Tag;
    appendUtf8(m_chars, localPart(name));
    tag.nameSize = quint32(m_chars.size());
    m_fields.push_back(tag);
    m_fields.push_back(Field{}); // the text, written at the end
}

void XmlEntry::Builder::addAttribute(QStringView name, QStringView value) {
    Field f;
    f.kind = Field::Attribute;
    f.at = quint32(m_chars.size());
    appendUtf8(m_chars, name);
    f.nameSize = quint32(m_chars.size()) - f.at;
    appendUtf8(m_chars, value);
    f.valueSize = quint32(m_chars.size()) - f.at - f.nameSize;
    m_fields.push_back(f);
}

// Opens a child whose text is whatever is appended to `m_chars` before endChild(). Nothing else
// may be added in between, as it would be counted as text or take the place of the last field.
void XmlEntry::Builder::beginChild(QStringView name, bool hasNamespace) {
    Field f;
    f.kind = hasNamespace ? Field::ChildNs : Field::Child;
    f.at = quint32(m_chars.size());
    appendUtf8(m_chars, localPart(name));
    f.nameSize = quint32(m_chars.size()) - f.at;
    m_fields.push_back(f);
}

void XmlEntry::Builder::addChildText(QStringView text) {
    appendUtf8(m_chars, text);
}

// The text's length is what was added since the name: with a name of 4 bytes at 20 and 27 bytes
// written, it is 27 - 20 - 4 = 3. Text may therefore arrive in several pieces.
void XmlEntry::Builder::endChild() {
    Field &f = m_fields.back();
    f.valueSize = quint32(m_chars.size()) - f.at - f.nameSize;
}

// Needs a start() before it, which reserves fields[1] for the text. The fields and characters are
// copied out, so the builder can go on to the next element.
XmlEntry XmlEntry::Builder::finish() {
    Field &text = m_fields[1];
    text.kind = Field::Text;
    text.at = quint32(m_chars.size());
    appendUtf8(m_chars, m_text);
    text.valueSize = quint32(m_chars.size()) - text.at;
    XmlEntry entry;
    entry.d = std::make_shared<Data>();
    const size_t fieldBytes = m_fields.size() * sizeof(Field);
    // The fields come first because they need alignment and the characters do not. The extra byte
    // takes the string's terminating zero.
    entry.d->block.reset(new char[fieldBytes + m_chars.size() + 1]);
    char *block = entry.d->block.get();
    memcpy(block, m_fields.data(), fieldBytes);
    memcpy(block + fieldBytes, m_chars.data(), m_chars.size() + 1);
    entry.d->fields = QList<Field>(QArrayDataPointer<Field>::fromRawData(
        reinterpret_cast<const Field *>(block), qsizetype(m_fields.size())));
    entry.d->chars = QByteArray::fromRawData(block + fieldBytes, qsizetype(m_chars.size()));
    entry.d->children = std::move(m_children);
    m_children = {};
    // Must follow the setting of `fields` and `chars`, which it reads.
    seal(*entry.d);
    return entry;
}
