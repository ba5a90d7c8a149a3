/*
 * Keeps secrets in a hash that tests can fill or inspect directly. Clearing `available` makes
 * write() and remove() report Unavailable and leave the entries untouched.
 */
#pragma once

#include "CredentialStore.h"

#include <QHash>
#include <QString>

// A credential store in memory, for tests where the keyring is not the point.
class FakeCredentialStore : public CredentialStore {
public:
    QHash<QString, QString> entries;
    bool available = true;

    Result read(const QString &key) override {
        if (!available)
            return {};
        const auto it = entries.constFind(key);
        // An entry holding an empty secret is still Ok; only a missing key is NotFound.
        if (it == entries.cend())
            return {Status::NotFound, {}};
        return {Status::Ok, *it};
    }
    Status write(const QString &key, const QString &secret) override {
        if (!available)
            return Status::Unavailable;
        entries.insert(key, secret);
        return Status::Ok;
    }
    Status remove(const QString &key) override {
        if (!available)
            return Status::Unavailable;
        // Removing an absent key also reports Ok.
        entries.remove(key);
        return Status::Ok;
    }
};
