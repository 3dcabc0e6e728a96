// Where the program keeps secrets (account passwords) instead of its own
// files: one item per key. The desktop's Secret Service serves it
// (SecretServiceStore); tests may put another implementation in its place.
#pragma once

#include <QString>

class SecretStore {
public:
    enum class Result {
        Ok,
        NotFound,     // the store works and holds no item for the key
        Unavailable,  // the store could not be used or refused; nothing was read or changed
    };

    virtual ~SecretStore() = default;

    // error receives the store's reason for an Unavailable result; it never
    // holds the secret itself.
    virtual Result Read(const QString& key, QString& secret, QString& error) = 0;
    // Replaces the key's item, or makes it.
    virtual Result Write(const QString& key, const QString& secret, QString& error) = 0;
    // Removing a key that has no item answers NotFound.
    virtual Result Remove(const QString& key, QString& error) = 0;
};
