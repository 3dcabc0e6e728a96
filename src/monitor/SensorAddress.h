// The check of a sensor's address text before it goes into a shell command
// line (quoted there as one word, Shell::QuoteWord, after its credentials
// are stripped, Credentials::Strip).
#pragma once

#include <QString>

namespace SensorAddress {

// A plain host name, IP address or URL: not empty, no blank, control
// character, quote, "$" or backquote, and no leading "-".
bool IsPlainAddress(const QString& address);

}  // namespace SensorAddress
