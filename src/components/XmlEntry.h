#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// One element of a server reply, as the console keeps it: its name, its attributes (those
// without a namespace), its own text and its children. A handle: copies share the one entry,
// so a change made through any of them is seen by all, and == compares identity.
//
// Where the reply is read down to entries (see HttpReqHandler::parseReply), an entry's child
// elements are kept as fields, each its name and own text; the elements above them are kept
// whole, with their child elements as entries. All texts of an entry share one UTF-8 buffer, so
// a listed entry costs little more than its texts.
class XmlEntry {
public:
    enum class Match { AnyNamespace, NoNamespace };

    XmlEntry() = default;
    bool isNull() const { return !d; }
    bool operator==(const XmlEntry &other) const { return d == other.d; }
    // Not a public part: the entry's storage, for the reader's helpers.
    struct Data;
    bool operator!=(const XmlEntry &other) const { return d != other.d; }

    // The element's name without its prefix, and whether it has a namespace.
    QString localName() const;
    bool hasNamespace() const;
    bool isNamed(QStringView name, Match match = Match::AnyNamespace) const;

    // Attributes without a namespace; absent reads as empty.
    QString attribute(QStringView name) const;
    bool hasAttribute(QStringView name) const;
    // Whether the attribute reads `value` (absent reads as empty), without a copy of it.
    bool attributeIs(QStringView name, QStringView value) const;
    void setAttribute(QStringView name, const QString &value);
    // The element's own text (not its children's), trimmed.
    QString text() const;

    // The first child element of that name: whether there is one, and its own text.
    bool hasChild(QStringView name, Match match = Match::AnyNamespace) const;
    QString childText(QStringView name, Match match = Match::AnyNamespace) const;
    // Replaces the text of the first child of that name, or adds one without a namespace. True
    // when the text really changed.
    // The texts of every child of that name, in document order.
    QStringList childTexts(QStringView name, Match match = Match::AnyNamespace) const;
    bool setChildText(QStringView name, const QString &text, Match match = Match::NoNamespace);

    // Several attributes and child texts set at once (one rewrite of the entry).
    struct Setting {
        bool attribute; // else a child's text
        QStringView name;
        QString value;
        Match match = Match::NoNamespace; // of the child replaced
        bool remove = false;              // the first so named goes instead
    };
    void set(std::initializer_list<Setting> settings);

    // Child elements kept as entries (of the elements above the entries), in document order.
    QList<XmlEntry> children() const;
    QList<XmlEntry> children(QStringView name, Match match = Match::AnyNamespace) const;
    XmlEntry firstChild(QStringView name, Match match = Match::AnyNamespace) const;

    // Attributes by name, child texts by local name (the first of a name) and the own text as
    // "text": what QML rows read.
    QVariantMap fields() const;
    // Same name, attributes, text and children, in order.
    bool sameContent(const XmlEntry &other) const;

    // Builds entries while a reply is read; reused from one element to the next.
    class Builder {
    public:
        void start(QStringView name, bool hasNamespace);
        void addAttribute(QStringView name, QStringView value);
        void addText(QStringView text) { m_text.append(text); }
        // A child kept as a field: its name, then its text (in runs), then its end.
        void beginChild(QStringView name, bool hasNamespace);
        void addChildText(QStringView text);
        void endChild();
        void addEntry(const XmlEntry &child) { m_children.append(child); }
        XmlEntry finish();

    private:
        std::string m_chars;
        std::vector<struct XmlEntryField> m_fields;
        QString m_text;
        QList<XmlEntry> m_children;
    };

private:
    std::shared_ptr<Data> d;
};

// Where a field's name and value lie in its entry's buffer (the value follows the name).
struct XmlEntryField {
    enum Kind : quint8 { Tag, TagNs, Text, Attribute, Child, ChildNs };
    quint32 at = 0;
    quint32 nameSize = 0;
    quint32 valueSize = 0;
    Kind kind = Tag;
};
