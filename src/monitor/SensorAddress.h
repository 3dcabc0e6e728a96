// The check of a sensor's address text before it goes into a shell command
// line (quoted there as one word, Shell::QuoteWord, after its credentials
// are stripped, Credentials::Strip). A stored command may itself put the
// address inside quotes, so only characters that mean nothing to a shell
// there may pass.
#pragma once

#include <QString>

namespace SensorAddress {

// A host name or IPv4/IPv6 address of ASCII letters, digits and
// ". - _ : [ ] %" that does not start with "-", or an http/https URL with a
// host, made only of ASCII letters, digits and "- . _ ~ : / ? # [ ] @ = + ,
// % &". Host names that are not ASCII go in their punycode form.
bool IsPlainAddress(const QString& address);

}  // namespace SensorAddress
