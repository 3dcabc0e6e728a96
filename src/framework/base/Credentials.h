// The one rule that keeps user names and passwords out of any text that is
// logged, shown or handed to a shell.
#pragma once

#include <QString>

namespace Credentials {

// text with the credentials of every address in it removed. An address is
// a word (text between blanks); its credentials are
// - in a URL ("scheme://user:password@host/..."): everything from "//" to
//   the last "@" before the path, query or fragment, with or without a
//   password, so "http://user:pw@host/x" becomes "http://host/x";
// - in a word without "://": "user:password@" in front of the host, so
//   "user:pw@host" becomes "host". A word whose part before the "@" holds
//   no ":" is a plain name and kept ("admin@host", "ops@example.invalid").
// Everything else is kept as it is; the result is never longer than text.
QString Strip(const QString& text);

}  // namespace Credentials
