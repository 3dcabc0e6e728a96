// The machine's IPv4 network interfaces as the device finder lists them:
// each interface that is up and not the loopback, with its address and
// subnet mask in dotted form, in the system's order.
#pragma once

#include <QList>
#include <QString>
#include <functional>

struct NetworkInterface {
    QString Name;
    QString IPAddress;
    QString SubnetMask;
};

class NetworkInterfaces {
public:
    static QList<NetworkInterface> List();

    // Tests give the list a machine would have; an empty lister restores
    // the system's.
    using Lister = std::function<QList<NetworkInterface>()>;
    static void SetLister(Lister lister);
};
