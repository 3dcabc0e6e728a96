#include "tools/ArpTableLine.h"

#include <QStringList>

#include "core/QFTools.h"

namespace {

// The fields of a table line: name, (address), a word, hardware address,
// then words up to the interface.
constexpr int kNameField = 0;
constexpr int kAddressField = 1;
constexpr int kHardwareField = 3;
constexpr int kInterfaceField = 5;  // where the BSD form has it
constexpr int kFirstWordAfterHardware = 4;
constexpr int kFieldsNeeded = 6;

const QString kBroadcastEnd = QStringLiteral("255");
const QString kInterfaceWord = QStringLiteral("on");
const QLatin1Char kSeparator('|');
// The longest interface name kept (Linux allows 15 characters).
constexpr int kMaxInterfaceName = 64;

bool IsPlainField(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c == kSeparator || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return false;
    }
    return true;
}

// Hexadecimal bytes joined by ":" (one or two digits each, as BSD and
// Linux write them); six for Ethernet, more for other kinds of link.
bool IsHardwareAddress(const QString& text)
{
    const QStringList bytes = text.split(QLatin1Char(':'));
    if (bytes.size() < 6 || bytes.size() > 20)
        return false;
    for (const QString& byte : bytes) {
        if (byte.isEmpty() || byte.size() > 2)
            return false;
        for (const QChar c : byte) {
            if (!(c.isDigit() && c.unicode() < 128) && !(c >= QLatin1Char('a') && c <= QLatin1Char('f')) &&
                !(c >= QLatin1Char('A') && c <= QLatin1Char('F')))
                return false;
        }
    }
    return true;
}

}  // namespace

bool ArpTableLine::IsDottedIPv4(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return false;
        int number = 0;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            number = number * 10 + (c.unicode() - '0');
        }
        if (number > 255)
            return false;
    }
    return true;
}

bool ArpTableLine::Parse(const QString& line, QString* address, QString* value)
{
    if (line.isEmpty())
        return false;
    const QStringList fields = line.split(QLatin1Char(' '));
    if (fields.size() < kFieldsNeeded)
        return false;

    const QString& bracketed = fields.at(kAddressField);
    if (!bracketed.startsWith(QLatin1Char('(')) || !bracketed.endsWith(QLatin1Char(')')))
        return false;
    const QString found = QFTools::LeftBut(QFTools::RightBut(bracketed, 1), 1);
    if (!IsDottedIPv4(found) || found.endsWith(kBroadcastEnd))
        return false;

    // An entry without a hardware address ("<incomplete>" on Linux,
    // "(incomplete)" on BSD) is an address nobody answered for.
    const QString& hardware = fields.at(kHardwareField);
    if (!IsHardwareAddress(hardware))
        return false;

    // BSD puts the interface right after "on" in field 5; Linux has its
    // hardware type (and flags such as PERM) before the "on".
    qsizetype interfaceField = kInterfaceField;
    for (qsizetype i = kFirstWordAfterHardware; i + 1 < fields.size(); ++i) {
        if (fields.at(i) == kInterfaceWord) {
            interfaceField = i + 1;
            break;
        }
    }
    const QString& interfaceName = fields.at(interfaceField);
    const QString& name = fields.at(kNameField);
    if (!IsPlainField(name) || !IsPlainField(interfaceName) || interfaceName.size() > kMaxInterfaceName)
        return false;

    *address = found;
    *value = name + kSeparator + hardware + kSeparator + interfaceName;
    return true;
}
