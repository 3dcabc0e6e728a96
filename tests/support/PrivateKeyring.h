// The tests' keyrings: whether this run has the private D-Bus session with
// a Secret Service of its own (tests/peers/with-private-session.sh), a way
// to lock that keyring, and child processes run in a private session and
// keyring of their own, so a locked keyring never meets another test.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

bool InPrivateSession();
bool SecretServiceOnBus();

// Locks the collection behind the keyring's "default" alias, the one new
// items go to; answers whether the service did.
bool LockDefaultKeyring();

// A finished child process.
struct SessionChild {
    bool finished = false;
    int exitCode = -1;
    QString standardOutput;
    QString standardError;
    QString Output() const { return standardOutput + standardError; }
};

// Runs program with arguments inside a new private session bus with a
// freshly started, unlocked keyring, waiting at most timeoutMs.
SessionChild RunInOwnKeyringSession(const QString& program, const QStringList& arguments,
                                    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(),
                                    int timeoutMs = 60000);

// For tests that need the desktop's secret store: skips outside a private
// session (never touching the user's keyring), fails inside one that has no
// Secret Service.
#define REQUIRE_PRIVATE_KEYRING()                                                                                  \
    do {                                                                                                           \
        if (!InPrivateSession())                                                                                   \
            GTEST_SKIP() << "needs the private keyring session: run through tests/peers/with-private-session.sh"; \
        if (!SecretServiceOnBus())                                                                                 \
            FAIL() << "no Secret Service on the private session bus: tests/peers/start-keyring.sh did not start "  \
                      "one";                                                                                       \
    } while (0)
