#include "CredentialStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QWaitCondition>
#include <memory>
#include <qt6keychain/keychain.h>

namespace {

Q_LOGGING_CATEGORY(lcKeyring, "convolo.keyring", QtCriticalMsg)

// One thread for every keychain job of the process. QtKeychain queues its jobs in an object of
// its own that lives on the thread that first used it, so all jobs stay on this one thread.
class KeychainThread {
public:
    // The thread's object to queue jobs on; nullptr once the application is going.
    static QObject *context() {
        static KeychainThread *instance = [] {
            auto *t = new KeychainThread;
            qAddPostRoutine(&KeychainThread::stop);
            return t;
        }();
        return instance->m_context;
    }

private:
    KeychainThread()
        : m_thread(new QThread)
        , m_context(new QObject) {
        m_thread->setObjectName(QStringLiteral("keychain"));
        m_context->moveToThread(m_thread);
        m_thread->start();
        s_self = this;
    }

    // Before the application object goes: let the thread's objects die on it, then end it.
    static void stop() {
        KeychainThread *self = s_self;
        if (!self || !self->m_thread->isRunning())
            return;
        QObject *context = self->m_context;
        // Calls from here on find no thread and give Unavailable.
        self->m_context = nullptr;
        QMetaObject::invokeMethod(context, [context] {
            delete context;
            QThread::currentThread()->quit();
        });
        if (self->m_thread->wait(QDeadlineTimer(2000)))
            delete self->m_thread;
        // else: a job is stuck in the platform library; leave the thread to process exit.
    }

    static inline KeychainThread *s_self = nullptr;
    QThread *m_thread;
    QObject *m_context;
};

// What the waiting caller and the worker share; it outlives a caller that gave up waiting.
struct Outcome {
    QMutex mutex;
    QWaitCondition finished;
    bool done = false;
    CredentialStore::Result result;
};

CredentialStore::Status statusOf(QKeychain::Error error) {
    switch (error) {
    case QKeychain::NoError:
        return CredentialStore::Status::Ok;
    case QKeychain::EntryNotFound:
        return CredentialStore::Status::NotFound;
    default:
        return CredentialStore::Status::Unavailable;
    }
}

} // namespace

CredentialStore::~CredentialStore() = default;

KeychainCredentialStore::KeychainCredentialStore(const QString &service,
                                                 std::chrono::milliseconds timeout)
    : m_service(service)
    , m_timeout(timeout) {}

CredentialStore::Result KeychainCredentialStore::read(const QString &key) {
    return run(Kind::Read, key, QString());
}

CredentialStore::Status KeychainCredentialStore::write(const QString &key, const QString &secret) {
    return run(Kind::Write, key, secret).status;
}

CredentialStore::Status KeychainCredentialStore::remove(const QString &key) {
    const Status status = run(Kind::Remove, key, QString()).status;
    return status == Status::NotFound ? Status::Ok : status;
}

CredentialStore::Result KeychainCredentialStore::run(Kind kind, const QString &key,
                                                     const QString &secret) {
    if (m_gaveUp || !QCoreApplication::instance())
        return {};

    QObject *context = KeychainThread::context();
    if (!context)
        return {};
    auto outcome = std::make_shared<Outcome>();
    const QString service = m_service;
    QMetaObject::invokeMethod(context, [outcome, kind, service, key, secret] {
        QKeychain::Job *job = nullptr;
        switch (kind) {
        case Kind::Read:
            job = new QKeychain::ReadPasswordJob(service);
            break;
        case Kind::Write: {
            auto *write = new QKeychain::WritePasswordJob(service);
            write->setTextData(secret);
            job = write;
            break;
        }
        case Kind::Remove:
            job = new QKeychain::DeletePasswordJob(service);
            break;
        }
        job->setInsecureFallback(false);
        job->setAutoDelete(true);
        job->setKey(key);
        QObject::connect(job, &QKeychain::Job::finished, job, [outcome](QKeychain::Job *done) {
            CredentialStore::Result result;
            result.status = statusOf(done->error());
            if (result.status == CredentialStore::Status::Ok)
                if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(done))
                    result.secret = read->textData();
            if (result.status == CredentialStore::Status::Unavailable)
                qCWarning(lcKeyring)
                    << "keychain job failed:" << done->error() << done->errorString();
            QMutexLocker lock(&outcome->mutex);
            outcome->result = result;
            outcome->done = true;
            outcome->finished.wakeAll();
        });
        job->start();
    });

    QDeadlineTimer deadline(m_timeout);
    QMutexLocker lock(&outcome->mutex);
    while (!outcome->done) {
        if (!outcome->finished.wait(&outcome->mutex, deadline)) {
            if (outcome->done)
                break;
            m_gaveUp = true;
            return {};
        }
    }
    return outcome->result;
}
