// The secret store of the desktop session (the Secret Service on D-Bus),
// reached through QtKeychain. Never falls back to a plaintext file.
#pragma once

#include "framework/SecretStore.h"

class KeychainSecretStore : public SecretStore {
public:
    // How long one read, write or removal may take before the store counts
    // as unavailable (a locked keyring waiting for a prompt, a hung service).
    static constexpr int kTimeoutMs = 10000;

    explicit KeychainSecretStore(const QString& service = QStringLiteral("Norvane"), int timeoutMs = kTimeoutMs);

    Result Read(const QString& key, QString& secret, QString& error) override;
    Result Write(const QString& key, const QString& secret, QString& error) override;
    Result Remove(const QString& key, QString& error) override;

private:
    QString myService;
    int myTimeoutMs;
};
