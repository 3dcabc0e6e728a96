// One line of the system's address-resolution table as "arp -a" prints it,
// read into a device of the device finder: its IPv4 address and the text
// "host name|hardware address|interface". Reads the BSD form
// ("name (a.b.c.d) at hw on if0 ...") and the Linux form ("name (a.b.c.d)
// at hw [ether] PERM on if0"); the interface is the field after "on".
#pragma once

#include <QString>

class ArpTableLine {
public:
    // Answers whether line names a device; then sets address and value.
    // Refused: empty and short lines, an address that is not dotted IPv4,
    // one ending in "255" (broadcast entries), a hardware address that is
    // missing ("incomplete") or not hexadecimal bytes, and fields holding
    // "|" or control characters.
    static bool Parse(const QString& line, QString* address, QString* value);

    // Whether text is an IPv4 address in dotted form (four numbers of 0 to
    // 255, at most three digits each).
    static bool IsDottedIPv4(const QString& text);
};
