/*
 * Keeps each chat's typed lines in a list model and posts them one at a time, so the server gets
 * them in typing order. A registry object under the application maps chat ids to outboxes and
 * counts the holds on each. New lines, retries, the timer and answered polls end in flush, which
 * posts the first line not yet Sent. Its reply comes back to lineAnswered, which calls flush for
 * the next line, or to lineFailed, which marks the waiting lines Failed and starts the timer. Sent
 * lines stay in the model until caughtUp removes them.
 */
#include "ChatOutbox.h"

#include "Constants.h"
#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "SessionsViewEntry.h"
#include "Utility.h"
#include "XMLList.h"

#include <QHash>
#include <QPointer>

namespace {
int g_firstDelayMs = 3000;
int g_longestDelayMs = 60000;
} // namespace

// The outboxes of the run, a child of the application object (so a new run starts with none).
class ChatOutboxes : public QObject {
public:
    explicit ChatOutboxes(ConvoloMobile *app)
        : QObject(app)
        , online(app->onlineVisitorsXMLList()) {
        setObjectName(QStringLiteral("chatOutboxes"));
        // A chat the server no longer lists in progress has ended: its lines can go nowhere.
        connect(online, &XMLList::listChanged, this, &ChatOutboxes::dropUnlisted);
    }

    static ChatOutboxes *get(bool make) {
        ConvoloMobile *app = ConvoloMobile::instance();
        // The class has no Q_OBJECT, so findChild cannot ask for its type: the object name is what
        // identifies it and what the static_cast relies on.
        auto *all = static_cast<ChatOutboxes *>(
            app->findChild<QObject *>(QStringLiteral("chatOutboxes"), Qt::FindDirectChildrenOnly));
        if (!all && make)
            all = new ChatOutboxes(app);
        return all;
    }

    // Reached without the application object, which may be on its way out.
    QPointer<XMLList> online;
    QHash<qint64, ChatOutbox *> outboxes;
    // How many holds each chat has; a missing entry reads as 0. While above 0, dropUnlisted spares
    // the outbox.
    QHash<qint64, int> held;

    bool listed(qint64 chat) const {
        return online && online->indexOfId(QString::number(chat)) >= 0;
    }
    void drop(qint64 chat) {
        // release reaches this from inside the outbox being dropped, so it leaves the hash now but
        // is deleted only back in the event loop.
        if (ChatOutbox *outbox = outboxes.take(chat))
            outbox->deleteLater();
    }
    void dropUnlisted() {
        for (auto it = outboxes.begin(); it != outboxes.end();) {
            if (!held.value(it.key()) && !listed(it.key())) {
                it.value()->deleteLater();
                it = outboxes.erase(it);
            } else {
                ++it;
            }
        }
    }
};

ChatOutbox *ChatOutbox::of(qint64 chat) {
    ChatOutboxes *all = ChatOutboxes::get(true);
    ChatOutbox *&outbox = all->outboxes[chat];
    if (!outbox)
        outbox = new ChatOutbox(chat, all);
    return outbox;
}

ChatOutbox *ChatOutbox::find(qint64 chat) {
    ChatOutboxes *all = ChatOutboxes::get(false);
    return all ? all->outboxes.value(chat) : nullptr;
}

ChatOutbox *ChatOutbox::hold(qint64 chat) {
    ChatOutbox *outbox = of(chat);
    ++static_cast<ChatOutboxes *>(outbox->parent())->held[chat];
    return outbox;
}

void ChatOutbox::release() {
    auto *all = static_cast<ChatOutboxes *>(parent());
    if (--all->held[m_chat] > 0)
        return;
    // The last hold is gone. A chat that left the list while held was spared by dropUnlisted, so
    // its outbox has to go here.
    all->held.remove(m_chat);
    if (!all->listed(m_chat))
        all->drop(m_chat);
}

void ChatOutbox::drop(qint64 chat) {
    if (ChatOutboxes *all = ChatOutboxes::get(false))
        all->drop(chat);
}

void ChatOutbox::setRetryDelays(int firstMs, int longestMs) {
    g_firstDelayMs = firstMs;
    g_longestDelayMs = longestMs;
}

quint64 ChatOutbox::stamp() {
    static quint64 last = 0;
    return ++last;
}

ChatOutbox::ChatOutbox(qint64 chat, QObject *parent)
    : QAbstractListModel(parent)
    , m_chat(chat)
    , m_delay(g_firstDelayMs) {
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &ChatOutbox::flush);
}

int ChatOutbox::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant ChatOutbox::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= count())
        return {};
    const Line &line = m_lines.at(index.row());
    switch (role) {
    case TextRole:
    case Qt::DisplayRole:
        return line.text;
    case StateRole:
        return int(line.state);
    default:
        return {};
    }
}

QHash<int, QByteArray> ChatOutbox::roleNames() const {
    return {{TextRole, "text"}, {StateRole, "state"}};
}

QString ChatOutbox::textAt(int row) const {
    return row >= 0 && row < count() ? m_lines.at(row).text : QString();
}

ChatOutbox::State ChatOutbox::stateAt(int row) const {
    return row >= 0 && row < count() ? m_lines.at(row).state : Failed;
}

// Rows shift when earlier lines are removed during a request, so replies name their line by
// serial. -1 means it is no longer there.
int ChatOutbox::rowOf(quint64 serial) const {
    for (int row = 0; row < count(); ++row) {
        if (m_lines.at(row).serial == serial)
            return row;
    }
    return -1;
}

void ChatOutbox::setState(int row, State state) {
    if (m_lines.at(row).state == state)
        return;
    m_lines[row].state = state;
    const QModelIndex at = index(row);
    emit dataChanged(at, at, {StateRole});
}

void ChatOutbox::add(const QString &text) {
    beginInsertRows({}, count(), count());
    m_lines.append({m_nextSerial++, text, Sending, 0});
    endInsertRows();
    emit countChanged();
    // Lines not sent before it go first, now.
    m_delay = g_firstDelayMs;
    flush();
}

void ChatOutbox::retry(int row) {
    if (row < 0 || row >= count() || m_lines.at(row).state != Failed)
        return;
    // The row only decides whether to go on: flush starts at the first line not Sent, so lines
    // before this one go out first.
    m_delay = g_firstDelayMs;
    flush();
}

void ChatOutbox::discard(int row) {
    if (row < 0 || row >= count() || m_lines.at(row).state != Failed)
        return;
    beginRemoveRows({}, row, row);
    m_lines.removeAt(row);
    endRemoveRows();
    emit countChanged();
}

void ChatOutbox::serverAnswered() {
    m_delay = g_firstDelayMs;
    flush();
}

void ChatOutbox::caughtUp(quint64 pollStamp) {
    // Walks from the end, so a removal does not shift the rows still to be checked.
    for (int row = count() - 1; row >= 0; --row) {
        const Line &line = m_lines.at(row);
        // Example: a line answered at stamp 5 is removed by a poll stamped 6, but stays after one
        // stamped 4, which may have read the history before the line got there.
        if (line.state == Sent && line.sentStamp < pollStamp) {
            beginRemoveRows({}, row, row);
            m_lines.removeAt(row);
            endRemoveRows();
            emit countChanged();
        }
    }
}

void ChatOutbox::flush() {
    // A reply that comes back after its session ended is never heard of: a line sent then is
    // one the server may not have, so it is not sent until tried again.
    if (m_inFlight && ConvoloManager::getInstance()->sessionGeneration() != m_inFlightSession)
        lineFailed(m_inFlightSerial);
    // One request at a time; its reply decides what happens next. If a stale request was just
    // given up above, the flag is clear and this same call goes on to try the line again.
    if (m_inFlight)
        return;
    int head = -1;
    for (int row = 0; row < count() && head < 0; ++row) {
        if (m_lines.at(row).state != Sent)
            head = row;
    }
    if (head < 0) {
        m_retry.stop();
        return;
    }
    // Every line not sent is on its way now, in order.
    for (int row = head; row < count(); ++row) {
        if (m_lines.at(row).state == Failed)
            setState(row, Sending);
    }
    const Line &line = m_lines.at(head);
    const int operatorId = ConvoloManager::getInstance()->operatorId();
    if (operatorId == Constants::OPERATOR_OFFLINE_ID) {
        // Signed out: nothing goes out until the operator is back.
        lineFailed(line.serial);
        return;
    }
    m_retry.stop();
    m_inFlight = true;
    m_inFlightSerial = line.serial;
    m_inFlightSession = ConvoloManager::getInstance()->sessionGeneration();
    const QPointer<ChatOutbox> self(this);
    const quint64 serial = line.serial;
    Utility::sendChatRequest(
        {
            {QStringLiteral("ID"), m_chat},
            {QStringLiteral("MESSAGE"), line.text},
            {QStringLiteral("STAFF"), 0},
            {QStringLiteral("TYPE"), Constants::MSG_TYPE_TEXT},
            {QStringLiteral("NAME"), QString()},
            {QStringLiteral("CONTENT"), QString()},
            {QStringLiteral("OPERATORID"), operatorId},
        },
        {[self, serial] {
             if (self)
                 self->lineAnswered(serial);
         },
         [self, serial](const QString &) {
             if (self)
                 self->lineFailed(serial);
         }});
}

void ChatOutbox::lineAnswered(quint64 serial) {
    m_inFlight = false;
    const int row = rowOf(serial);
    if (row >= 0) {
        // Stamped at the answer, not at the post, so only a poll sent after the server took the
        // line can count as holding it.
        m_lines[row].sentStamp = stamp();
        setState(row, Sent);
    }
    m_delay = g_firstDelayMs;
    flush();
}

void ChatOutbox::lineFailed(quint64 serial) {
    m_inFlight = false;
    const int from = rowOf(serial);
    // Lines behind the failed one wait for it, so they are marked too. An unknown serial gives -1,
    // which qMax turns into a start at row 0.
    for (int row = qMax(from, 0); row < count(); ++row) {
        if (m_lines.at(row).state != Sent)
            setState(row, Failed);
    }
    // Tried again by itself a little later each time, until the server answers.
    m_retry.start(m_delay);
    // With 3000 and 60000 the waits are 3, 6, 12, 24, 48 and then 60 seconds, as 96 is cut to the
    // limit.
    m_delay = qMin(m_delay * 2, g_longestDelayMs);
}
