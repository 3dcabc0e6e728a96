// A real MariaDB server on a free 127.0.0.1 port, in a temporary folder of
// its own, started through tests/peers/mariadb-peer.sh and stopped again
// when the object goes. It serves the database kDatabase to the account
// kUser (SELECT only); RunSQL runs statements as its root.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

class MariaDBPeer {
public:
    static inline const QString kDatabase = QStringLiteral("norvane_test");
    static inline const QString kUser = QStringLiteral("norvane");
    static inline const QString kPassword = QStringLiteral("norvane-test-password");

    MariaDBPeer() = default;
    ~MariaDBPeer();
    MariaDBPeer(const MariaDBPeer&) = delete;
    MariaDBPeer& operator=(const MariaDBPeer&) = delete;

    // Why no server can start here (its programs are missing), or empty.
    static QString WhyUnavailable();

    bool Start();
    bool Stop();
    int Port() const { return myPort; }
    QString LastError() const { return myLastError; }

    // Runs sql (statements separated by ";") as root in kDatabase; answers
    // whether all of them succeeded.
    bool RunSQL(const QString& sql);

private:
    bool RunScript(const QStringList& arguments, const QByteArray& input, QString* output);

    std::unique_ptr<QTemporaryDir> myDir;
    bool myRunning = false;
    int myPort = 0;
    QString myLastError;
};
