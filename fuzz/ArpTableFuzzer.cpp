// The lines of "arp -a" as the device finder reads them: whatever a line
// holds, a device read from it has a dotted IPv4 address that is no
// broadcast entry, and three plain parts taken from the line's own fields.
#include <QStringList>
#include <cstddef>
#include <cstdint>

#include "FuzzEnvironment.h"
#include "tools/ArpTableLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromLocal8Bit(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QString address;
        QString value;
        if (!ArpTableLine::Parse(line, &address, &value))
            continue;
        if (!ArpTableLine::IsDottedIPv4(address) || address.endsWith(QLatin1String("255")))
            FuzzEnvironment::Fail("a device whose address is no plain IPv4 address");
        const QStringList parts = value.split(QLatin1Char('|'));
        if (parts.size() != 3)
            FuzzEnvironment::Fail("a device value that is not three parts");
        const QStringList fields = line.split(QLatin1Char(' '));
        for (const QString& part : parts) {
            if (part.isEmpty() || !fields.contains(part))
                FuzzEnvironment::Fail("a device part that is no field of its line");
            for (const QChar c : part) {
                if (c.category() == QChar::Other_Control)
                    FuzzEnvironment::Fail("a control character in a device part");
            }
        }
        if (!line.contains(QLatin1Char('(') + address + QLatin1Char(')')))
            FuzzEnvironment::Fail("a device address that is not the line's own");
    }
    return 0;
}
