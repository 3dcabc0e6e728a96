// The small network the device finder's tests scan, in network namespaces
// of the test's own (tests/peers/netns-peer.sh): a scanning namespace and
// two hosts, 192.0.2.11 (named alpha.test there) and 192.0.2.12, with the
// hardware addresses 02:00:00:00:00:11 and 02:00:00:00:00:12. Removed again
// when the object goes, also when the test fails. Needs root.
#pragma once

#include <QString>
#include <QStringList>

class TestNetwork {
public:
    static inline const QString kBroadcast = QStringLiteral("192.0.2.255");
    static inline const QString kMask = QStringLiteral("255.255.255.0");
    static inline const QString kHost1 = QStringLiteral("192.0.2.11");
    static inline const QString kHost2 = QStringLiteral("192.0.2.12");
    static inline const QString kHost1Name = QStringLiteral("alpha.test");
    static inline const QString kHost1Mac = QStringLiteral("02:00:00:00:00:11");
    static inline const QString kHost2Mac = QStringLiteral("02:00:00:00:00:12");

    TestNetwork();
    ~TestNetwork();
    TestNetwork(const TestNetwork&) = delete;
    TestNetwork& operator=(const TestNetwork&) = delete;

    // Why this process cannot build the network (not root, no ip tool), or
    // empty when it may try.
    static QString WhyUnavailable();

    // Builds the network; false with LastError telling why.
    bool Up();
    void Down();
    QString LastError() const { return myLastError; }

    // The program and arguments that run a command inside the scanning
    // namespace: prepend them to the command's own.
    QStringList InScanNamespace() const;

private:
    bool RunScript(const QStringList& arguments, QString* output);

    QString myName;
    QString myScanNamespace;
    QString myLastError;
};
