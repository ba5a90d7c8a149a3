#pragma once

#include <QString>
#include <chrono>

// The platform's protected storage for secrets (the saved password). Every call is synchronous
// for its caller, which is the local store's own thread (DBManager), never the event thread.
class CredentialStore {
public:
    enum class Status {
        Ok,         // done; for a read, `secret` holds the entry's value
        NotFound,   // a read found no entry (a removal of a missing entry is Ok)
        Unavailable // no usable protected storage on this machine, or it refused
    };
    struct Result {
        Status status = Status::Unavailable;
        QString secret;
    };

    virtual ~CredentialStore();

    virtual Result read(const QString &key) = 0;
    virtual Status write(const QString &key, const QString &secret) = 0;
    virtual Status remove(const QString &key) = 0;
};

// The desktop session's keyring through QtKeychain, never its plaintext fallback.
//
// QtKeychain jobs finish asynchronously. Rather than spin a nested event loop on the caller's
// thread, the jobs run on one thread of their own and the caller (the store's thread) waits
// for the result without handling any event; the event thread never waits for the keyring. A job
// that has not finished in `timeout` counts as Unavailable, and the store then stays Unavailable
// for its lifetime so that later calls do not wait again.
class KeychainCredentialStore : public CredentialStore {
public:
    explicit KeychainCredentialStore(const QString &service = QStringLiteral("convolo-mobile"),
                                     std::chrono::milliseconds timeout = std::chrono::seconds(15));

    Result read(const QString &key) override;
    Status write(const QString &key, const QString &secret) override;
    Status remove(const QString &key) override;

    QString service() const { return m_service; }

private:
    enum class Kind { Read, Write, Remove };
    Result run(Kind kind, const QString &key, const QString &secret);

    QString m_service;
    std::chrono::milliseconds m_timeout;
    bool m_gaveUp = false;
};
