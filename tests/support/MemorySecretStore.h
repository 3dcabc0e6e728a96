// An in-memory secret store for the tests that need the keyring to fail in
// a way they choose: locked (items can be neither read nor removed, and no
// item can be written) or out of reach (nothing works). How it answers is
// pinned to the desktop's own store by the cases of SecretStoreCases.h.
#pragma once

#include <QMap>

#include "framework/store/SecretStore.h"

class MemorySecretStore : public SecretStore {
public:
    enum class State { Working, Locked, Unreachable };

    // The reasons it gives.
    static inline const QString kLockedReason = QStringLiteral("test keyring locked");
    static inline const QString kUnreachableReason = QStringLiteral("test store switched off");

    QMap<QString, QString> items;
    State state = State::Working;

    Result Read(const QString& key, QString& secret, QString& error) override;
    Result Write(const QString& key, const QString& secret, QString& error) override;
    Result Remove(const QString& key, QString& error) override;

private:
    // Unavailable with its reason when the state keeps the call from key's
    // item (which exists when held is set).
    bool Refuses(bool held, QString& error) const;
};
