// The secret store of the desktop session: the Secret Service on D-Bus,
// reached through libsecret's synchronous calls, so the calling thread runs
// none of its own events while it waits. Never falls back to a plaintext
// file, and a keyring that stays locked fails loudly instead of reading as
// holding nothing.
#pragma once

#include "framework/store/SecretStore.h"

class SecretServiceStore : public SecretStore {
public:
    // How long one read, write or removal may take before the store counts
    // as unavailable (an unlock prompt nobody answers, a hung service).
    static constexpr int kTimeoutMs = 10000;

    // Items are kept under service; every item is found by it and its key.
    explicit SecretServiceStore(const QString& service = QStringLiteral("Norvane"), int timeoutMs = kTimeoutMs);

    Result Read(const QString& key, QString& secret, QString& error) override;
    Result Write(const QString& key, const QString& secret, QString& error) override;
    Result Remove(const QString& key, QString& error) override;

private:
    QString myService;
    int myTimeoutMs;
};
