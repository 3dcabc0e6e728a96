/*
 * Lists the machine's IPv4 interfaces from getifaddrs, unless a replacement lister has been set.
 * The replacement is shared by all threads and guarded by a mutex.
 */
#include "framework/net/NetworkInterfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <netinet/in.h>

namespace {

std::mutex theListerGuard;
NetworkInterfaces::Lister theLister;

QString Dotted(const sockaddr* address)
{
    if (!address || address->sa_family != AF_INET)
        return QString();
    char text[INET_ADDRSTRLEN] = {};
    const auto* inet = reinterpret_cast<const sockaddr_in*>(address);
    return inet_ntop(AF_INET, &inet->sin_addr, text, sizeof text) ? QString::fromLatin1(text) : QString();
}

QList<NetworkInterface> SystemInterfaces()
{
    QList<NetworkInterface> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return found;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An entry may have no address at all. getifaddrs gives one entry per address, so an
        // interface with two IPv4 addresses is listed twice under the same name.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        if (!(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        found.append({QString::fromLocal8Bit(entry->ifa_name), Dotted(entry->ifa_addr), Dotted(entry->ifa_netmask)});
    }
    freeifaddrs(list);
    return found;
}

}  // namespace

QList<NetworkInterface> NetworkInterfaces::List()
{
    // The lister is copied under the lock and called outside it, so a slow one does not hold up
    // SetLister, and one that calls SetLister itself does not deadlock.
    Lister lister;
    {
        std::lock_guard lock(theListerGuard);
        lister = theLister;
    }
    return lister ? lister() : SystemInterfaces();
}

void NetworkInterfaces::SetLister(Lister lister)
{
    std::lock_guard lock(theListerGuard);
    theLister = std::move(lister);
}
