#include "ReplyQueue.h"

#include <QCoreApplication>
#include <QPointer>

struct ReplyQueue::Item {
    bool ready = false; // parsed (or a failure); set on the event thread only
    bool parsed = false;
    XmlEntry reply;
    QString error;
    ResultHandler result;
    FaultHandler fault;
};

namespace {
QPointer<ReplyQueue> s_queue;

void parseInto(const QByteArray &body, const ReplyPreparer &prepare, XmlEntry *reply,
               QString *error, bool *parsed) {
    *parsed = HttpReqHandler::parseReply(body, reply, error, prepare.entryDepth);
    if (*parsed && prepare.whole)
        prepare.whole(*reply);
}
} // namespace

ReplyQueue *ReplyQueue::instance() {
    if (!s_queue)
        s_queue = new ReplyQueue(QCoreApplication::instance());
    return s_queue;
}

ReplyQueue::ReplyQueue(QObject *parent)
    : QObject(parent) {
    // Two replies may be read at once; more would only compete with the event thread.
    m_pool.setMaxThreadCount(2);
}

ReplyQueue::~ReplyQueue() {
    m_pool.waitForDone();
}

void ReplyQueue::deliver(const QByteArray &body, ResultHandler result, FaultHandler fault,
                         ReplyPreparer prepare) {
    auto item = std::make_shared<Item>();
    item->result = std::move(result);
    item->fault = std::move(fault);
    m_items.push_back(item);
    if (body.size() < WORKER_PARSE_BYTES) {
        parseInto(body, prepare, &item->reply, &item->error, &item->parsed);
        item->ready = true;
        drain();
        return;
    }
    m_pool.start([this, item, body, prepare = std::move(prepare)] {
        // The worker alone touches the item until the event thread hears it is ready.
        parseInto(body, prepare, &item->reply, &item->error, &item->parsed);
        QMetaObject::invokeMethod(
            this,
            [this, item] {
                item->ready = true;
                drain();
            },
            Qt::QueuedConnection);
    });
}

void ReplyQueue::deliverFault(const QString &description, FaultHandler fault) {
    auto item = std::make_shared<Item>();
    item->error = description;
    item->fault = std::move(fault);
    item->ready = true;
    m_items.push_back(item);
    drain();
}

void ReplyQueue::scheduleDrain() {
    if (m_drainScheduled)
        return;
    m_drainScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_drainScheduled = false;
            drain();
        },
        Qt::QueuedConnection);
}

void ReplyQueue::drain() {
    // A handler that runs an event loop of its own does not let the next one in early.
    if (m_delivering || m_items.empty() || !m_items.front()->ready)
        return;
    const std::shared_ptr<Item> item = m_items.front();
    m_items.pop_front();
    m_delivering = true;
    if (item->parsed)
        item->result(item->reply);
    else
        item->fault(item->error);
    m_delivering = false;
    // One handler per event: whatever else is waiting gets its turn in between.
    if (!m_items.empty() && m_items.front()->ready)
        scheduleDrain();
}
