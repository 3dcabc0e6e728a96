// Base64 of RFC 4648 (standard alphabet, "=" padding), as the property-list
// writer and the probes need it: optional line breaks of CR LF on encoding,
// and a decoder that tolerates line breaks, indentation and other noise.
#pragma once

#include <QByteArray>

namespace Base64 {

// Encodes bytes; when lineLength > 0 the text is cut into lines of that many
// characters, separated (not terminated) by CR LF.
QByteArray Encode(const QByteArray& bytes, int lineLength = 0);

// Decodes text, skipping every character outside the alphabet (line ends,
// tabs, blanks and the padding). Bits left over at the end that do not make
// a whole byte are dropped.
QByteArray Decode(const QByteArray& text);

}  // namespace Base64
