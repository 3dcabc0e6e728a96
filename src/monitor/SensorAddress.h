// Checks and forms of a sensor's address text wherever it leaves the sensor:
// into a shell command line, a log row or a tile.
#pragma once

#include <QString>

namespace SensorAddress {

// A plain host name, IP address or URL: not empty, no blank, control
// character, quote, "$" or backquote, and no leading "-".
bool IsPlainAddress(const QString& address);

// The text as one single-quoted shell word; each ' inside becomes '\''.
QString QuoteShellWord(const QString& text);

// The text with the user name and password of a URL removed
// ("http://user:pw@host/x" becomes "http://host/x"); other text unchanged.
QString WithoutCredentials(const QString& text);

}  // namespace SensorAddress
