/*
 * Checks ExcelWriter by the exact bytes it leaves on disk. Record runs one operation between
 * CreateFile and CloseFile and cuts off the begin and end records, so a table of cases can compare
 * the hex of that operation alone. The other tests follow writer.sequence, the phase number that
 * decides which calls are still allowed: 0 before a file, 1 once it exists, 2 from the first cell
 * and 99999 after CloseFile. Fonts and headers therefore have to come before cells.
 */
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "tools/ExcelWriter.h"
#include "tools/ExcelWriterExceptions.h"

namespace {

// A record is a two-byte id, a two-byte length and the data, low byte first: 0900 is id 9 and 0400
// says four data bytes follow. The end record has id 10 and length 0.
const QByteArray kBOF = QByteArray::fromHex("0900040002001000");
const QByteArray kEOF = QByteArray::fromHex("0a000000");

class Writer : public ::testing::Test {
protected:
    QString Path() const { return folder.filePath("sheet.xls"); }
    QByteArray Bytes() const
    {
        // A file that cannot be opened reads as empty.
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // What one operation writes between the beginning and the end.
    QByteArray Record(const std::function<void(ExcelWriter&)>& operation)
    {
        ExcelWriter writer;
        writer.CreateFile(Path());
        operation(writer);
        writer.CloseFile();
        const QByteArray all = Bytes();
        // The cut is by size, 8 bytes in front and 4 behind, so an operation that writes nothing
        // gives an empty array.
        return all.mid(kBOF.size(), all.size() - kBOF.size() - kEOF.size());
    }

    // Each test gets a fresh folder, which goes with its contents when the fixture is destroyed.
    QTemporaryDir folder;
};

}  // namespace

TEST_F(Writer, TheSmallestFileIsTheBeginningAndTheEnd)
{
    ExcelWriter writer;
    EXPECT_EQ(writer.sequence, 0);
    writer.CreateFile(Path());
    EXPECT_EQ(writer.sequence, 1);
    writer.CloseFile();
    EXPECT_EQ(writer.sequence, 99999);
    EXPECT_EQ(Bytes(), QByteArray::fromHex("09000400020010000a000000"));
}

TEST_F(Writer, RecordsAreWrittenByteForByte)
{
    // The blanks in the hex only separate fields and are removed before the comparison. Rows and
    // columns count from 1 in the call and from 0 in the file. In the text case C2 is row 2,
    // column 3 and becomes 0100 0200, and the length 0b is 2 + 2 for the position, 3 for
    // attributes, 1 for the count and 3 for "abc".
    const struct {
        const char* what;
        std::function<void(ExcelWriter&)> operation;
        const char* hex;
    } cases[] = {
        {"integer 7 at A1", [](ExcelWriter& w) { w.WriteValue(0, 0, 0, 0, 0, 1, 1, 7); }, "02000900 0000 0000 000000 0700"},
        {"integer 65535", [](ExcelWriter& w) { w.WriteValue(0, 0, 0, 0, 0, 1, 1, 65535); }, "02000900 0000 0000 000000 ffff"},
        {"text abc at C2, right, font 1",
         [](ExcelWriter& w) { w.WriteValue(2, ExcelWriter::xlsFont1, ExcelWriter::xlsRightAlign, 0, 0, 2, 3, "abc"); },
         "04000b00 0100 0200 004003 03 616263"},
        {"empty text", [](ExcelWriter& w) { w.WriteValue(2, 0, 0, 0, 0, 1, 1, ""); }, "04000800 0000 0000 000000 00"},
        {"number 1.5, locked and hidden, bordered and shaded",
         [](ExcelWriter& w) {
             // The three attribute bytes are c0 for locked and hidden, 85 for the font plus 5, and
             // 8a for alignment, border and shading together.
             w.WriteValue(1, ExcelWriter::xlsFont2 + 5, ExcelWriter::xlsCentreAlign,
                          ExcelWriter::xlsLocked + ExcelWriter::xlsHidden, ExcelWriter::xlsLeftBorder + ExcelWriter::xlsShaded,
                          3, 4, 1.5);
         },
         "03000f00 0200 0300 c0858a 000000000000f83f"},
        {"a formula writes nothing", [](ExcelWriter& w) { w.WriteValue(3, 0, 0, 0, 0, 1, 1, "=1+1"); }, ""},
        {"font Arial 14 bold", [](ExcelWriter& w) { w.SetFont("Arial", 14, ExcelWriter::xlsBold); },
         "31000a00 1801 01 00 05 417269616c"},
        {"header", [](ExcelWriter& w) { w.SetHeader("Header"); }, "14000700 06 486561646572"},
        {"footer", [](ExcelWriter& w) { w.SetFooter("F"); }, "150002000146"},
        {"left margin 0.75", [](ExcelWriter& w) { w.SetMargin(ExcelWriter::xlsLeftMargin, 0.75); },
         "26000800 000000000000e83f"},
        {"margin of another kind", [](ExcelWriter& w) { w.SetMargin(5, 1.0); }, ""},
        {"column widths 2 to 3", [](ExcelWriter& w) { w.SetColumnWidth(2, 3, 2560); }, "24000400 01 02 000a"},
        {"column width from column 0", [](ExcelWriter& w) { w.SetColumnWidth(0, 3, 2560); }, ""},
        {"column 300 keeps its low byte", [](ExcelWriter& w) { w.SetColumnWidth(300, 1, 256); }, "24000400 2b 00 0001"},
        {"grid lines", [](ExcelWriter& w) { w.PrintGridLines(true); }, "2b0002000100"},
        {"1904 off", [](ExcelWriter& w) { w.Set1904DateFormat(false); }, "220002000000"},
        {"protection after the cells",
         [](ExcelWriter& w) {
             // A value of kind 3 writes no bytes but still moves the phase to the cells, so the
             // record holds the protection alone and shows that it is allowed this late.
             w.WriteValue(3, 0, 0, 0, 0, 1, 1, 0);
             w.ProtectSpreadsheet(true);
         },
         "120002000100"},
        // Latin-1 as its byte; anything else as "?", one for each character.
        {"text outside Latin-1",
         [](ExcelWriter& w) { w.WriteValue(2, 0, 0, 0, 0, 1, 1, QString::fromUtf8("\u00e9\u20ac\U0001F600x")); },
         "04000c00 0000 0000 000000 04 e93f3f78"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Record(c.operation).toHex(), QByteArray(c.hex).replace(' ', "")) << c.what;
}

TEST_F(Writer, LongTextsAreCutAt255Characters)
{
    // The length is 7 bytes of position and attributes, 1 count byte and 255 characters, 263 or
    // 0x0107, stored as 07 01. The count byte sits at 4 + 7 = 11.
    const QByteArray label = Record([](ExcelWriter& w) { w.WriteValue(2, 0, 0, 0, 0, 1, 1, QString(300, 'x')); });
    EXPECT_EQ(label.left(4).toHex(), "04000701");  // length 263
    EXPECT_EQ(label.size(), 4 + 263);
    EXPECT_EQ(static_cast<quint8>(label.at(11)), 255);
    const QByteArray header = Record([](ExcelWriter& w) { w.SetHeader(QString(256, 'h')); });
    EXPECT_EQ(header.left(5).toHex(), "14000001ff");
}

TEST_F(Writer, ThePasswordGoesInAsItsKeyAndVerifierOnly)
{
    EXPECT_EQ(ExcelWriter::PasswordVerifier("password"), 0x83AF);
    EXPECT_EQ(ExcelWriter::PasswordVerifier("test"), 0xCBEB);
    const QByteArray record = Record([](ExcelWriter& w) { w.SetFilePassword("password"); });
    EXPECT_EQ(record.left(4).toHex(), "2f000400");
    // Bytes 4 and 5 hold the key, which is not compared here; the verifier 0x83AF follows with its
    // low byte first.
    EXPECT_EQ(record.mid(6, 2).toHex(), "af83");
    EXPECT_FALSE(Bytes().contains("password"));
}

TEST_F(Writer, CallsOutOfOrderOrWithBadValuesRaiseAndWriteNothing)
{
    ExcelWriter writer;
    // Before the file: the order passes, the stream is missing.
    EXPECT_THROW(writer.SetFont("Arial", 10, 0), xlsFileNotOpen);
    EXPECT_THROW(writer.WriteValue(0, 0, 0, 0, 0, 1, 1, 1), xlsFileNotOpen);
    EXPECT_EQ(writer.sequence, 0);
    // A failed creation must leave the phase at 0, or the CreateFile that follows with a usable
    // path would be refused.
    EXPECT_THROW(writer.CreateFile(folder.filePath("missing/sheet.xls")), xlsFileNotCreated);
    EXPECT_THROW(writer.CreateFile(""), NilObjectException);
    EXPECT_EQ(writer.sequence, 0);
    writer.CreateFile(Path());
    EXPECT_THROW(writer.CreateFile(Path()), xlsOutOfSequence);

    EXPECT_THROW(writer.WriteValue(0, 0, 0, 0, 0, 0, 1, 1), xlsRowRangeException);
    EXPECT_EQ(writer.sequence, 2);  // the phase moved although the call failed
    EXPECT_THROW(writer.SetFont("Arial", 10, 0), xlsOutOfSequence);
    EXPECT_THROW(writer.SetHeader("late"), xlsOutOfSequence);
    EXPECT_THROW(writer.WriteValue(0, 0, 0, 0, 0, 65537, 1, 1), xlsRowRangeException);
    // Both row and column are 0 here, so the exception type tells which one is checked first.
    EXPECT_THROW(writer.WriteValue(0, 0, 0, 0, 0, 0, 0, 1), xlsRowRangeException);  // row before column
    EXPECT_THROW(writer.WriteValue(0, 0, 0, 0, 0, 1, 65537, 1), xlsColRangeException);
    // The value field has two bytes, so 65535 is the largest integer that fits.
    EXPECT_THROW(writer.WriteValue(0, 0, 0, 0, 0, 1, 1, 65536), xlsIntegerValueException);
    EXPECT_THROW(writer.WriteValue(0, 0, 0, 0, 0, 1, 1, -1), xlsIntegerValueException);
    EXPECT_THROW(writer.WriteValue(4, 0, 0, 0, 0, 1, 1, 1), xlsUnsupportedTypeException);
    writer.CloseFile();
    EXPECT_EQ(Bytes(), kBOF + kEOF);

    // After a close the missing stream is reported for a second CloseFile, while the other calls
    // fail on the phase.
    EXPECT_THROW(writer.CloseFile(), xlsFileNotOpen);
    EXPECT_THROW(writer.ProtectSpreadsheet(true), xlsOutOfSequence);
    EXPECT_THROW(writer.WriteValue(0, 0, 0, 0, 0, 1, 1, 1), xlsOutOfSequence);
    EXPECT_EQ(Bytes(), kBOF + kEOF);  // one end record

    ExcelWriter unopened;
    EXPECT_THROW(unopened.CloseFile(), xlsFileNotOpen);
    // Even a CloseFile that raises moves the phase to its end, so this writer cannot be used
    // afterwards.
    EXPECT_EQ(unopened.sequence, 99999);
}

TEST_F(Writer, AnOldLongerFileLeavesNothingBehindAndAFullDiskIsAFailure)
{
    QFile old(Path());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // 4096 bytes are far more than the 12 of the smallest file, so a file that was not truncated
    // would show its old tail.
    old.write(QByteArray(4096, 'z'));
    old.close();
    ExcelWriter writer;
    writer.CreateFile(Path());
    writer.CloseFile();
    EXPECT_EQ(Bytes(), kBOF + kEOF);

    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    ExcelWriter full;
    // This device can be opened, but writing to it reports that no space is left. The cell write
    // raises nothing here; the failure has to surface at CloseFile.
    full.CreateFile("/dev/full");
    full.WriteValue(2, 0, 0, 0, 0, 1, 1, "lost");
    EXPECT_THROW(full.CloseFile(), xlsFileNotCreated);
}
