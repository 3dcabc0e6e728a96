/*
 * Builds a BIFF2 worksheet as a stream of small records, written to a file in the order the calls
 * arrive. CreateFile opens the file and writes the first record, the settings come next, then
 * cells through WriteValue, and CloseFile ends it. Each public operation first checks the shared
 * phase in sequence, then assembles a body with the little-endian Put helpers and passes it to
 * WriteRecord, which adds the header. Text is reduced to one byte a character on the way. A writer
 * serves one file, since no call moves the phase back.
 */
#include "tools/ExcelWriter.h"

#include <QFile>
#include <QtEndian>
#include <cstring>

#include "tools/ExcelWriterExceptions.h"

namespace {

// Record numbers, the first 16 bits of each record. Margins have none here because SetMargin uses
// its kind as the number.
constexpr quint16 kBOF = 0x0009;
constexpr quint16 kEOF = 0x000A;
constexpr quint16 kInteger = 0x0002;
constexpr quint16 kNumber = 0x0003;
constexpr quint16 kLabel = 0x0004;
constexpr quint16 kColumnWidth = 0x0024;
constexpr quint16 kFont = 0x0031;
constexpr quint16 kHeader = 0x0014;
constexpr quint16 kFooter = 0x0015;
constexpr quint16 kPrintGridLines = 0x002B;
constexpr quint16 kProtect = 0x0012;
constexpr quint16 k1904 = 0x0022;
constexpr quint16 kFilePass = 0x002F;
constexpr quint16 kBIFF2 = 0x0002;
constexpr quint16 kWorksheet = 0x0010;

// The highest phase at which the sheet can still be protected: after the
// cells, never after the end.
constexpr qint32 kProtectLimit = 3;
// Callers count rows and columns from 1 and the file from 0, so the highest, 65536, is stored as
// 65535 and still fits 16 bits.
constexpr qint32 kFirstRowOrColumn = 1;
constexpr qint32 kLastRowOrColumn = 65536;
constexpr qint32 kLargestInteger = 65535;
// A text's length is stored in a single byte, which holds 255 at most.
constexpr int kLongestText = 255;
constexpr int kTwipsPerPoint = 20;
// The password rule counts this many characters.
constexpr int kLongestPassword = 15;
constexpr quint16 kVerifierMask = 0xCE4B;

// The key's starting value by password length, and the value each set bit
// of each character adds, by the character's place counted from the end
// of a 15-character password.
constexpr quint16 kInitialCode[kLongestPassword] = {0xE1F0, 0x1D0F, 0xCC9C, 0x84C0, 0x110C, 0x0E10, 0xF1CE, 0x313E,
                                                    0x1872, 0xE139, 0xD40F, 0x84F9, 0x280C, 0xA96A, 0x4EC3};
// One column for each of a character's bits 0 to 6; bit 7 adds nothing to the key.
constexpr quint16 kEncryptionMatrix[kLongestPassword][7] = {
    {0xAEFC, 0x4DD9, 0x9BB2, 0x2745, 0x4E8A, 0x9D14, 0x2A09}, {0x7B61, 0xF6C2, 0xFDA5, 0xEB6B, 0xC6F7, 0x9DCF, 0x2BBF},
    {0x4563, 0x8AC6, 0x05AD, 0x0B5A, 0x16B4, 0x2D68, 0x5AD0}, {0x0375, 0x06EA, 0x0DD4, 0x1BA8, 0x3750, 0x6EA0, 0xDD40},
    {0xD849, 0xA0B3, 0x5147, 0xA28E, 0x553D, 0xAA7A, 0x44D5}, {0x6F45, 0xDE8A, 0xAD35, 0x4A4B, 0x9496, 0x390D, 0x721A},
    {0xEB23, 0xC667, 0x9CEF, 0x29FF, 0x53FE, 0xA7FC, 0x5FD9}, {0x47D3, 0x8FA6, 0x0F6D, 0x1EDA, 0x3DB4, 0x7B68, 0xF6D0},
    {0xB861, 0x60E3, 0xC1C6, 0x93AD, 0x377B, 0x6EF6, 0xDDEC}, {0x45A0, 0x8B40, 0x06A1, 0x0D42, 0x1A84, 0x3508, 0x6A10},
    {0xAA51, 0x4483, 0x8906, 0x022D, 0x045A, 0x08B4, 0x1168}, {0x76B4, 0xED68, 0xCAF1, 0x85C3, 0x1BA7, 0x374E, 0x6E9C},
    {0x3730, 0x6E60, 0xDCC0, 0xA9A1, 0x4363, 0x86C6, 0x1DAD}, {0x3331, 0x6662, 0xCCC4, 0x89A9, 0x0373, 0x06E6, 0x0DCC},
    {0x1021, 0x2042, 0x4084, 0x8108, 0x1231, 0x2462, 0x48C4}};

// Keeps the low 16 bits, so 65537 is stored as 1; callers check the range where that matters. The
// bytes go out low first whatever the host's order.
void Put16(QByteArray& bytes, quint32 value)
{
    const quint16 little = qToLittleEndian(static_cast<quint16>(value));
    bytes.append(reinterpret_cast<const char*>(&little), sizeof little);
}

void Put8(QByteArray& bytes, qint32 value)
{
    bytes.append(static_cast<char>(value & 0xFF));
}

// The bits are copied with memcpy because reading a double through an integer pointer is undefined
// behaviour. 1.0 comes out as six zero bytes, then F0 3F.
void PutDouble(QByteArray& bytes, double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const quint64 little = qToLittleEndian(bits);
    bytes.append(reinterpret_cast<const char*>(&little), sizeof little);
}

// One byte a character: its ISO 8859-1 byte, or "?" for a character
// outside it.
QByteArray Latin1Bytes(const QString& text, int longest)
{
    QByteArray bytes;
    // Going through UCS-4 makes a surrogate pair one character, so it gives one "?" and not two.
    for (const char32_t character : text.toUcs4()) {
        if (bytes.size() >= longest)
            break;
        bytes.append(character <= 0xFF ? static_cast<char>(character) : '?');
    }
    return bytes;
}

// The password's characters as the rule takes them: each one's low byte,
// or its high byte when the low one is 0.
QByteArray PasswordBytes(const QString& password)
{
    QByteArray bytes;
    for (const QChar c : password.left(kLongestPassword)) {
        const quint16 code = c.unicode();
        bytes.append(static_cast<char>((code & 0xFF) ? (code & 0xFF) : (code >> 8)));
    }
    return bytes;
}

// Rotates within 15 bits: bit 14 comes round to bit 0 and bit 15 stays clear. 0x4001 becomes
// 0x0003.
quint16 RotateLeft15(quint16 value)
{
    return static_cast<quint16>(((value << 1) & 0x7FFF) | ((value >> 14) & 1));
}

}  // namespace

// Constructor and destructor are defined here because the header only declares QFile, and
// unique_ptr needs the full type to delete it.
ExcelWriter::ExcelWriter() = default;

ExcelWriter::~ExcelWriter() = default;

// The length picks the starting value, then each set bit XORs in its table value. "A" (0x41) has
// length 1, so it starts at 0xE1F0 and uses row 14; bits 0 and 6 add 0x1021 and 0x48C4, giving
// 0xB915.
quint16 ExcelWriter::PasswordKey(const QString& password)
{
    const QByteArray bytes = PasswordBytes(password);
    if (bytes.isEmpty())
        return 0;
    quint16 key = kInitialCode[bytes.size() - 1];
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto character = static_cast<quint8>(bytes.at(i));
        // Aligns the password to the table's end: three characters use rows 12, 13 and 14.
        const qsizetype row = kLongestPassword - (bytes.size() - i);
        for (int bit = 0; bit < 7; ++bit) {
            if (character & (1u << bit))
                key ^= kEncryptionMatrix[row][bit];
        }
    }
    return key;
}

// Works from the last character to the first, rotating before each XOR, then mixes in the length
// and the mask. "A" gives 0x41, rotated to 0x82, then 0x83 with the length and 0xCEC8 with the
// mask. An empty password gives the mask itself, whereas its key is 0.
quint16 ExcelWriter::PasswordVerifier(const QString& password)
{
    const QByteArray bytes = PasswordBytes(password);
    quint16 verifier = 0;
    for (qsizetype i = bytes.size() - 1; i >= 0; --i)
        verifier = RotateLeft15(verifier) ^ static_cast<quint8>(bytes.at(i));
    verifier = RotateLeft15(verifier) ^ static_cast<quint16>(bytes.size());
    return verifier ^ kVerifierMask;
}

// The limit is the latest phase in which the calling operation may run. SetFont passes kBegun (1),
// so after a cell has moved the phase to kCells (2) it raises the error. Being too early passes
// here and is caught by checkStream.
void ExcelWriter::checkSequence(qint32 limit, qint32 current) const
{
    if (limit < current)
        throw xlsOutOfSequence();
}

void ExcelWriter::checkStream() const
{
    if (!bStream)
        throw xlsFileNotOpen();
}

// The header is the number and the body's length without the header, 16 bits each. Switching
// protection on writes 12 00 02 00 01 00.
void ExcelWriter::WriteRecord(quint16 number, const QByteArray& body)
{
    QByteArray record;
    Put16(record, number);
    Put16(record, static_cast<quint32>(body.size()));
    record.append(body);
    // Errors of the system show at CloseFile.
    bStream->write(record);
}

// An empty text still writes a record, whose body is the single length byte 0.
void ExcelWriter::WriteTextRecord(quint16 number, const QString& text)
{
    const QByteArray bytes = Latin1Bytes(text, kLongestText);
    QByteArray body;
    Put8(body, static_cast<qint32>(bytes.size()));
    body.append(bytes);
    WriteRecord(number, body);
}

void ExcelWriter::WriteFlagRecord(quint16 number, bool on)
{
    QByteArray body;
    Put16(body, on ? 1 : 0);
    WriteRecord(number, body);
}

void ExcelWriter::CreateFile(const QString& path)
{
    checkSequence(kNew, sequence);
    if (path.isEmpty())
        throw NilObjectException();
    // A new file, or an old one emptied: nothing of it stays after the end.
    auto stream = std::make_unique<QFile>(path);
    if (!stream->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw xlsFileNotCreated();
    // The stream is kept only once it is open, so after a failed open the phase is still kNew and
    // CreateFile can be called again.
    bStream = std::move(stream);
    QByteArray body;
    Put16(body, kBIFF2);
    Put16(body, kWorksheet);
    WriteRecord(kBOF, body);
    sequence = kBegun;
}

void ExcelWriter::CloseFile()
{
    // No phase exceeds this limit, so a second CloseFile passes here and raises xlsFileNotOpen
    // from checkStream.
    checkSequence(kClosed, sequence);
    sequence = kClosed;
    checkStream();
    WriteRecord(kEOF, QByteArray());
    // Buffered writes may fail only at the flush, and the error is read before close can reset it.
    // The file is released before anything is raised.
    const bool written = bStream->flush() && bStream->error() == QFileDevice::NoError;
    bStream->close();
    bStream.reset();
    if (!written)
        throw xlsFileNotCreated();
}

void ExcelWriter::WriteValue(qint32 valueType, qint32 font, qint32 alignment, qint32 hiddenLocked, qint32 border,
                             qint32 row, qint32 column, const Variant& value)
{
    checkSequence(kCells, sequence);
    checkStream();
    // Set before the arguments are checked, so even a rejected cell ends the settings phase.
    sequence = kCells;
    if (row < kFirstRowOrColumn || row > kLastRowOrColumn)
        throw xlsRowRangeException();
    if (column < kFirstRowOrColumn || column > kLastRowOrColumn)
        throw xlsColRangeException();

    // Every cell starts with the same seven bytes: row, column and three attribute bytes. The
    // record is written only when its body is complete, so a value that raises leaves no partial
    // record in the file.
    QByteArray body;
    Put16(body, static_cast<quint32>(row - 1));
    Put16(body, static_cast<quint32>(column - 1));
    Put8(body, hiddenLocked);
    Put8(body, font);
    // Alignment takes bits 0 to 2 and the border flags start at bit 3, so the sum keeps both:
    // centred (2) with a top border (32) is 34.
    Put8(body, alignment + border);
    switch (valueType) {
    case xlsInteger: {
        const qint32 number = value.toInt();
        // The value is stored as an unsigned 16-bit number, so anything outside 0 to 65535 is
        // refused here, where Put16 would cut it silently.
        if (number < 0 || number > kLargestInteger)
            throw xlsIntegerValueException();
        Put16(body, static_cast<quint32>(number));
        WriteRecord(kInteger, body);
        break;
    }
    case xlsNumber:
        PutDouble(body, value.toDouble());
        WriteRecord(kNumber, body);
        break;
    case xlsText: {
        const QByteArray bytes = Latin1Bytes(value.toString(), kLongestText);
        Put8(body, static_cast<qint32>(bytes.size()));
        body.append(bytes);
        WriteRecord(kLabel, body);
        break;
    }
    case xlsFormula:
        break;
    default:
        throw xlsUnsupportedTypeException();
    }
}

void ExcelWriter::SetMargin(qint32 kind, double inches)
{
    checkSequence(kBegun, sequence);
    checkStream();
    // An unknown kind is ignored without an error; it must not reach WriteRecord, where it would
    // become the record's number.
    if (kind != xlsLeftMargin && kind != xlsRightMargin && kind != xlsTopMargin && kind != xlsBottomMargin)
        return;
    QByteArray body;
    PutDouble(body, inches);
    WriteRecord(static_cast<quint16>(kind), body);
}

void ExcelWriter::SetColumnWidth(qint32 firstColumn, qint32 lastColumn, qint32 width)
{
    checkSequence(kBegun, sequence);
    checkStream();
    auto inRange = [](qint32 column) { return column >= kFirstRowOrColumn && column <= kLastRowOrColumn; };
    // Unlike in WriteValue, a column out of range drops the call silently.
    if (!inRange(firstColumn) || !inRange(lastColumn))
        return;
    QByteArray body;
    Put8(body, firstColumn - 1);
    Put8(body, lastColumn - 1);
    Put16(body, static_cast<quint32>(width));
    WriteRecord(kColumnWidth, body);
}

void ExcelWriter::SetFont(const QString& name, qint32 height, qint32 style)
{
    checkSequence(kBegun, sequence);
    checkStream();
    // Names are not cut: the length byte keeps their low 8 bits.
    const QByteArray bytes = Latin1Bytes(name, static_cast<int>(name.size()));
    QByteArray body;
    // In unsigned arithmetic: the record keeps the low 16 bits of the
    // product, and a huge height must not overflow on the way.
    Put16(body, static_cast<quint32>(height) * static_cast<quint32>(kTwipsPerPoint));
    Put8(body, style);
    Put8(body, 0);
    Put8(body, static_cast<qint32>(bytes.size()));
    body.append(bytes);
    WriteRecord(kFont, body);
}

void ExcelWriter::SetHeader(const QString& text)
{
    checkSequence(kBegun, sequence);
    checkStream();
    WriteTextRecord(kHeader, text);
}

void ExcelWriter::SetFooter(const QString& text)
{
    checkSequence(kBegun, sequence);
    checkStream();
    WriteTextRecord(kFooter, text);
}

void ExcelWriter::SetFilePassword(const QString& password)
{
    checkSequence(kBegun, sequence);
    checkStream();
    QByteArray body;
    // The key goes before the verifier.
    Put16(body, PasswordKey(password));
    Put16(body, PasswordVerifier(password));
    WriteRecord(kFilePass, body);
}

void ExcelWriter::PrintGridLines(bool on)
{
    checkSequence(kBegun, sequence);
    checkStream();
    WriteFlagRecord(kPrintGridLines, on);
}

void ExcelWriter::ProtectSpreadsheet(bool on)
{
    // The later limit lets this setting alone follow cells; kClosed lies far above it and is
    // refused.
    checkSequence(kProtectLimit, sequence);
    checkStream();
    WriteFlagRecord(kProtect, on);
}

void ExcelWriter::Set1904DateFormat(bool on)
{
    checkSequence(kBegun, sequence);
    checkStream();
    WriteFlagRecord(k1904, on);
}
