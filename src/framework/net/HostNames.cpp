/*
 * Decides whether a text could name a host by dropping one trailing dot and testing each
 * dot-separated label, ending at the first bad one.
 */
#include "framework/net/HostNames.h"

#include <QList>

bool HostNames::IsPlausibleHostName(const QByteArray& host)
{
    QByteArray name = host;
    // Only one dot goes: "a.." becomes "a.", whose empty last label is refused.
    if (name.endsWith('.'))
        name.chop(1);
    if (name.isEmpty() || name.size() > 253)
        return false;
    const QList<QByteArray> labels = name.split('.');
    for (const QByteArray& label : labels) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith('-') || label.endsWith('-'))
            return false;
        for (char c : label) {
            const bool usable = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_';
            if (!usable)
                return false;
        }
    }
    return true;
}
