/*
 * Keeps the messages in order of arrival and serves them to the view through roles, several of
 * them worked out at each read from the stored fields. Both appends end in the same one, which
 * settles where each run of a sender starts before the rows are announced; the one for plain lines
 * first parses them into messages. A stored message is never altered afterwards, so rows are only
 * inserted or all reset, and no single row is reported as changed.
 */
#include "ChatViewHistory.h"

#include <QLocale>
#include <QUrl>

ChatViewHistory::ChatViewHistory(QObject *parent)
    : QAbstractListModel(parent) {}

int ChatViewHistory::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant ChatViewHistory::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const Message &m = m_messages.at(index.row());
    switch (role) {
    case LineRole:
    case Qt::DisplayRole: {
        // Shown without the line feed that ends it; a row is a line already.
        QString line = m.line;
        if (line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        return line;
    }
    case SenderRole:
        return m.sender;
    case BodyRole:
        return m.body;
    case KindRole:
        return int(m.kind);
    case UrlRole:
        return m.url;
    case UrlOpenableRole:
        return m.kind != Text && openable(m.url);
    case SideRole:
        return int(m.side);
    case FirstOfRunRole:
        return m.firstOfRun;
    case TimeRole:
        return QLocale().toString(m.arrived.time(), QLocale::ShortFormat);
    case AccessibleTextRole: {
        const QString time = QLocale().toString(m.arrived.time(), QLocale::ShortFormat);
        QString text = m.sender + QStringLiteral(", ") + time + QStringLiteral(": ") + m.body;
        // The address is read out only when the body does not already give it: a link shown as
        // "Help" gets its address in brackets, a pushed page whose body is the address does not
        // get it twice.
        if (m.kind != Text && m.url != m.body)
            text += QStringLiteral(" (") + m.url + QLatin1Char(')');
        return text;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> ChatViewHistory::roleNames() const {
    return {{LineRole, "line"}, {SenderRole, "sender"},
            {BodyRole, "body"}, {KindRole, "kind"},
            {UrlRole, "url"},   {UrlOpenableRole, "urlOpenable"},
            {SideRole, "side"}, {FirstOfRunRole, "firstOfRun"},
            {TimeRole, "time"}, {AccessibleTextRole, "accessibleText"}};
}

QStringList ChatViewHistory::lines() const {
    QStringList out;
    out.reserve(m_messages.size());
    for (const Message &m : m_messages)
        out << m.line;
    return out;
}

void ChatViewHistory::append(QList<Message> messages) {
    if (messages.isEmpty())
        return;
    // A run is broken only by another sender: the one message before is all it takes.
    const Message *previous = m_messages.isEmpty() ? nullptr : &m_messages.constLast();
    // The side counts as well as the name, so a visitor and an operator who share a name start
    // separate runs. After a last message from Ann, new ones from Ann, Ann and Bob on unchanged
    // sides get false, false, true.
    for (Message &m : messages) {
        m.firstOfRun = !previous || previous->sender != m.sender || previous->side != m.side;
        previous = &m;
    }
    // The last row is inclusive: 3 rows held and 2 new announce rows 3 to 4. The size must be read
    // before the list is moved away below.
    beginInsertRows({}, count(), count() + int(messages.size()) - 1);
    m_messages.append(std::move(messages));
    endInsertRows();
    emit countChanged();
}

void ChatViewHistory::append(const QStringList &lines) {
    QList<Message> messages;
    messages.reserve(lines.size());
    const QDateTime now = QDateTime::currentDateTime();
    for (const QString &line : lines) {
        Message m;
        // Only the first separator splits, and it is three characters long: "Ann : a : b" gives
        // the sender "Ann" and the body "a : b". Without one, the sender stays empty and the whole
        // line is the body.
        const qsizetype colon = line.indexOf(QLatin1String(" : "));
        m.sender = colon >= 0 ? line.left(colon) : QString();
        m.body = colon >= 0 ? line.mid(colon + 3) : line;
        if (m.body.endsWith(QLatin1Char('\n')))
            m.body.chop(1);
        m.line = line;
        m.arrived = now;
        messages << m;
    }
    append(std::move(messages));
}

void ChatViewHistory::clear() {
    if (m_messages.isEmpty())
        return;
    beginResetModel();
    m_messages.clear();
    endResetModel();
    emit countChanged();
}

bool ChatViewHistory::openable(const QString &url) {
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && !parsed.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
