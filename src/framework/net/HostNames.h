// Whether a text can name a host at all, checked before any name lookup, so
// that a placeholder such as "-" never reaches the resolver.
#pragma once

#include <QByteArray>

namespace HostNames {

// A host name of dot-separated labels (letters, digits, "-" and "_", no
// label starting or ending with "-", 1 to 63 bytes each, 253 at most in
// all; one trailing dot allowed), or an IPv4 address in dotted form.
bool IsPlausibleHostName(const QByteArray& host);

}  // namespace HostNames
