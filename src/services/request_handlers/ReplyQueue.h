#pragma once

#include "HttpReqHandler.h"

#include <QObject>
#include <QThreadPool>
#include <deque>
#include <memory>

// Replies on their way to their handlers. A large body is parsed (and prepared) on a worker so
// the event thread stays free; every reply and failure still reaches its handler on the event
// thread, one at a time, in the order it arrived.
class ReplyQueue : public QObject {
public:
    // Bodies this large or larger are read off the event thread. A smaller one (a busy users
    // poll, a hundred visitors) takes the event thread well under a millisecond: handing it to
    // a worker and back would cost two thread wakes, a good part of that.
    static constexpr qint64 WORKER_PARSE_BYTES = 128 * 1024;

    // The queue of the event thread (made there at first use).
    static ReplyQueue *instance();

    void deliver(const QByteArray &body, ResultHandler result, FaultHandler fault,
                 ReplyPreparer prepare);
    void deliverFault(const QString &description, FaultHandler fault);

    ~ReplyQueue() override;

private:
    struct Item;
    explicit ReplyQueue(QObject *parent);
    void drain();
    void scheduleDrain();

    std::deque<std::shared_ptr<Item>> m_items;
    QThreadPool m_pool;
    bool m_delivering = false;
    bool m_drainScheduled = false;
};
