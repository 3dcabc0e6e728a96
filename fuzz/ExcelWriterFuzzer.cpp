// The spreadsheet writer's inputs: the input is read as a list of calls
// (an operation byte, then its numbers and text), made on one writer; the
// writer may refuse a call with one of its errors, but whatever it wrote
// must be a sequence of whole BIFF2 records that starts with the beginning
// record, has no record after the end record, and keeps each text's length
// byte in step with its record.
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzEnvironment.h"
#include "framework/base/RuntimeException.h"
#include "tools/ExcelWriter.h"

namespace {

// Hands out the fuzz input front to back. Reads past the end give zero, so callers can ask for a
// whole call's values without checking, and the same input leads to the same calls.
class Input {
public:
    Input(const uint8_t* data, size_t size) : myData(data), mySize(size) {}
    bool AtEnd() const { return myAt >= mySize; }
    uint8_t Byte() { return AtEnd() ? 0 : myData[myAt++]; }
    // The first byte picks the range: below 200 the next byte gives -16 to 239, from 200 to 229
    // four bytes give -69999 to 69999, above that any 32-bit value. Bytes 210, 0, 1, 17, 113 make
    // 70001, which becomes 1.
    qint32 Number()
    {
        // Mostly small numbers near the limits, sometimes any 32-bit one.
        const uint8_t kind = Byte();
        if (kind < 200)
            return static_cast<qint32>(Byte()) - 16;
        qint32 value = 0;
        // Highest byte first. The shift is done unsigned because shifting a large or negative
        // signed value could overflow.
        for (int i = 0; i < 4; ++i)
            value = static_cast<qint32>((static_cast<quint32>(value) << 8) | Byte());
        return kind < 230 ? value % 70000 : value;
    }
    // Takes eight bytes as the raw bits of a double, so infinities, NaN and tiny denormal values
    // reach the writer as well as ordinary numbers.
    double Double()
    {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = (bits << 8) | Byte();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    QString Text()
    {
        // Even lengths from 0 to 510, so some texts are longer than the 255 a single length byte
        // can state. The text ends early when the input does.
        const size_t length = Byte() * 2u;
        QString text;
        // Every third character is the byte itself, the others are multiplied by 37, which mixes
        // Latin-1 with characters far beyond it: byte 65 gives 65 at position 0 and 2405 at
        // position 1.
        for (size_t i = 0; i < length && !AtEnd(); ++i)
            text.append(QChar(static_cast<char16_t>(Byte() * (i % 3 == 0 ? 1 : 37))));
        return text;
    }

private:
    const uint8_t* myData;
    size_t mySize;
    size_t myAt = 0;
};

// Low byte first, as the records store their numbers. The casts to unsigned keep bytes from 0x80
// up from sign-extending into the high half; at + 1 must lie inside the array.
quint16 Read16(const QByteArray& bytes, qsizetype at)
{
    return static_cast<quint16>(static_cast<quint8>(bytes[at]) | (static_cast<quint8>(bytes[at + 1]) << 8));
}

// Walks the file record by record: two bytes of number, two of length, then the body. Each step
// moves on by 4 + length, so one wrong length throws off all that follows.
void CheckFile(const QByteArray& file, bool closed)
{
    if (file.isEmpty())
        return;  // nothing was created
    if (!file.startsWith(QByteArray::fromHex("0900040002001000")))
        FuzzEnvironment::Fail("the file does not start with the beginning record");
    qsizetype at = 0;
    bool ended = false;
    while (at < file.size()) {
        // Tested at the start of the next round, so an end record that is really last leaves the
        // loop first.
        if (ended)
            FuzzEnvironment::Fail("a record after the end record");
        if (at + 4 > file.size())
            FuzzEnvironment::Fail("a record head cut short");
        const quint16 number = Read16(file, at);
        const quint16 length = Read16(file, at + 2);
        if (at + 4 + length > file.size())
            FuzzEnvironment::Fail("a record body cut short");
        const QByteArray body = file.mid(at + 4, length);
        // Seven bytes and the length byte precede the text: "abc" needs a 3 in body[7] and a
        // record length of 11.
        if (number == 0x0004 && (length < 8 || static_cast<quint8>(body[7]) + 8 != length))
            FuzzEnvironment::Fail("a text cell whose length byte is out of step");
        // Here the length byte comes first, so five characters make a record length of 6.
        if ((number == 0x0014 || number == 0x0015) && (length < 1 || static_cast<quint8>(body[0]) + 1 != length))
            FuzzEnvironment::Fail("a header or footer whose length byte is out of step");
        ended = number == 0x000A;
        at += 4 + length;
    }
    if (closed && !ended)
        FuzzEnvironment::Fail("a closed file without its end record");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzEnvironment::Prepare(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = QDir(FuzzEnvironment::DataFolder()).filePath(QStringLiteral("sheet.xls"));
    // Without this, an input that never creates a file would be judged by the file of the input
    // before it. With no file, CheckFile gets empty bytes and returns at once.
    QFile::remove(path);
    Input input(data, size);
    bool closed = false;
    {
        ExcelWriter writer;
        // At most 64 calls, which bounds the work a long input can cause.
        for (int calls = 0; calls < 64 && !input.AtEnd(); ++calls) {
            // Caught per call, so that a refused call does not stop the later ones on the same
            // writer.
            try {
                switch (input.Byte() % 13) {
                case 0: writer.CreateFile(path); break;
                // The flag is set only when CloseFile returns without throwing; a refused close
                // does not demand an end record.
                case 1: writer.CloseFile(); closed = true; break;
                case 2: {
                    // Read into named values one by one, since C++ leaves the evaluation order of
                    // call arguments open and the input must mean the same call everywhere.
                    const qint32 type = input.Number();
                    const qint32 font = input.Number();
                    const qint32 align = input.Number();
                    const qint32 hidden = input.Number();
                    const qint32 border = input.Number();
                    const qint32 row = input.Number();
                    const qint32 column = input.Number();
                    const uint8_t kind = input.Byte();
                    // Only the chosen branch reads input: kind 4 leaves remainder 1 and takes a
                    // double.
                    const Variant value = kind % 3 == 0   ? Variant(input.Number())
                                          : kind % 3 == 1 ? Variant(input.Double())
                                                          : Variant(input.Text());
                    writer.WriteValue(type, font, align, hidden, border, row, column, value);
                    break;
                }
                case 3: writer.SetMargin(input.Number(), input.Double()); break;
                case 4: {
                    const qint32 first = input.Number();
                    const qint32 last = input.Number();
                    writer.SetColumnWidth(first, last, input.Number());
                    break;
                }
                case 5: {
                    // The name is cut to 255 characters, while headers and footers go in at full
                    // length.
                    const QString name = input.Text().left(255);
                    const qint32 height = input.Number();
                    writer.SetFont(name, height, input.Number());
                    break;
                }
                case 6: writer.SetHeader(input.Text()); break;
                case 7: writer.SetFooter(input.Text()); break;
                case 8: writer.SetFilePassword(input.Text()); break;
                case 9: writer.PrintGridLines(input.Byte() & 1); break;
                case 10: writer.ProtectSpreadsheet(input.Byte() & 1); break;
                case 11: writer.Set1904DateFormat(input.Byte() & 1); break;
                // Touches neither writer nor file; the key is dropped, as only the computation is
                // being exercised.
                default: (void)ExcelWriter::PasswordKey(input.Text()); break;
                }
            } catch (const RuntimeException&) {
                // Refusals are the writer's answer; what it wrote is checked below.
            }
        }
    }
    // Read back only after the block above has destroyed the writer.
    QFile file(path);
    CheckFile(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), closed);
    return 0;
}
