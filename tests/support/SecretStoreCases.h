// One table of what a secret store answers, step by step, run against the
// desktop's Secret Service and against the in-memory store the failure
// tests use, so the stand-in answers as the real one does.
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <ostream>

#include "framework/store/SecretStore.h"

struct SecretStoreStep {
    enum class Op { Read, Write, Remove, Lock };
    Op op;
    QString key;  // a short name; the runner makes it unique
    QString value;  // what Write writes, and what an Ok Read answers
    SecretStore::Result expected = SecretStore::Result::Ok;
};

struct SecretStoreCase {
    QString name;
    // The store cannot be reached from the first step on.
    bool unreachable = false;
    QList<SecretStoreStep> steps;

    // Whether the case needs a keyring or a process of its own: a locked
    // keyring stays locked, and an unreachable one must never have been
    // reached.
    bool NeedsOwnProcess() const;
};

const QList<SecretStoreCase>& SecretStoreCases();
const SecretStoreCase* FindSecretStoreCase(const QString& name);

// Runs the case's steps on store with every key prefixed by prefix; lock
// locks the store's keyring. Answers the first step that did not answer as
// the table says, described, or nothing when all did. An Unavailable answer
// must carry a reason.
QString RunSecretStoreCase(SecretStore& store, const SecretStoreCase& c, const QString& prefix,
                           const std::function<bool()>& lock);

void PrintTo(const SecretStoreCase& c, std::ostream* out);
