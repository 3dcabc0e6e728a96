/*
 * Converts between bytes and Base64 text by regrouping bits: Encode turns three bytes into four
 * 6-bit characters, and Decode collects 6 bits per character and emits a byte whenever 8 are
 * ready.
 */
#include "framework/base/Base64.h"

namespace Base64 {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int SextetOf(char c)
{
    // The ranges follow the order of kAlphabet, so this is the inverse of indexing it.
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

}  // namespace

QByteArray Encode(const QByteArray& bytes, int lineLength)
{
    QByteArray plain;
    // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    plain.reserve((bytes.size() + 2) / 3 * 4);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; i += 3) {
        const unsigned b0 = data[i];
        // Missing bytes of the last group count as 0 and their characters become "=": the single
        // byte 77 gives sextets 19 and 16, hence "TQ==".
        const unsigned b1 = i + 1 < n ? data[i + 1] : 0;
        const unsigned b2 = i + 2 < n ? data[i + 2] : 0;
        plain.append(kAlphabet[b0 >> 2]);
        plain.append(kAlphabet[((b0 & 0x03) << 4) | (b1 >> 4)]);
        plain.append(i + 1 < n ? kAlphabet[((b1 & 0x0f) << 2) | (b2 >> 6)] : '=');
        plain.append(i + 2 < n ? kAlphabet[b2 & 0x3f] : '=');
    }
    if (lineLength <= 0 || plain.size() <= lineLength)
        return plain;

    QByteArray lines;
    lines.reserve(plain.size() + plain.size() / lineLength * 2 + 2);
    for (qsizetype start = 0; start < plain.size(); start += lineLength) {
        if (start > 0)
            lines.append("\r\n");
        lines.append(plain.mid(start, lineLength));
    }
    return lines;
}

QByteArray Decode(const QByteArray& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() / 4 * 3 + 3);
    unsigned accumulator = 0;
    int bits = 0;
    for (const char c : text) {
        const int sextet = SextetOf(c);
        if (sextet < 0)
            continue;
        // Old bits may overflow off the top unharmed, as at most the lowest 12 are still needed.
        // For "TQ" the value is 19 * 64 + 16 = 1232, and 1232 >> 4 gives back 77.
        accumulator = (accumulator << 6) | static_cast<unsigned>(sextet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.append(static_cast<char>((accumulator >> bits) & 0xff));
        }
    }
    return bytes;
}

}  // namespace Base64
