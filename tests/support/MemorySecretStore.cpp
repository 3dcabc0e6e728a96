/*
 * Keeps secrets in memory and lets a settable state decide whether calls are served. Read, Write
 * and Remove ask Refuses first and touch the items only when it answers false.
 */
#include "support/MemorySecretStore.h"

// With "a" stored and the state Locked, reading "a" is Unavailable, while reading "b" is NotFound.
bool MemorySecretStore::Refuses(bool held, QString& error) const
{
    switch (state) {
    case State::Working:
        return false;
    case State::Unreachable:
        error = kUnreachableReason;
        return true;
    case State::Locked:
        // A locked keyring still tells which items it holds.
        if (!held)
            return false;
        error = kLockedReason;
        return true;
    }
    // Reached only when state matches no case; error then stays as it was.
    return true;
}

SecretStore::Result MemorySecretStore::Read(const QString& key, QString& secret, QString& error)
{
    if (Refuses(items.contains(key), error))
        return Result::Unavailable;
    if (!items.contains(key))
        return Result::NotFound;
    secret = items.value(key);
    return Result::Ok;
}

SecretStore::Result MemorySecretStore::Write(const QString& key, const QString& secret, QString& error)
{
    // Nothing goes into a locked keyring, new or not.
    if (Refuses(true, error))
        return Result::Unavailable;
    items.insert(key, secret);
    return Result::Ok;
}

SecretStore::Result MemorySecretStore::Remove(const QString& key, QString& error)
{
    if (Refuses(items.contains(key), error))
        return Result::Unavailable;
    return items.remove(key) ? Result::Ok : Result::NotFound;
}
