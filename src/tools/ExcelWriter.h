// Writes one worksheet file in the BIFF2 format (the binary worksheet of
// Excel 2.x), record by record as each operation is called: the beginning,
// the sheet settings (fonts, header, footer, margins, column widths, grid
// lines, protection, date system, password), the cells, and the end. A
// phase counter guards the order of the calls; misuse and bad rows,
// columns, values and types raise the errors of ExcelWriterExceptions.h.
#pragma once

#include <QString>
#include <memory>

#include "framework/base/Variant.h"

class QFile;

class ExcelWriter {
public:
    // Font style bits for SetFont.
    static constexpr qint32 xlsBold = 1;
    // Value types.
    static constexpr qint32 xlsInteger = 0;
    static constexpr qint32 xlsNumber = 1;
    static constexpr qint32 xlsText = 2;
    static constexpr qint32 xlsFormula = 3;
    // Alignment (third attribute byte, bits 0 to 2).
    static constexpr qint32 xlsGeneralAlign = 0;
    static constexpr qint32 xlsLeftAlign = 1;
    static constexpr qint32 xlsCentreAlign = 2;
    static constexpr qint32 xlsRightAlign = 3;
    static constexpr qint32 xlsFillCell = 4;
    // Border and shading flags (third attribute byte).
    static constexpr qint32 xlsLeftBorder = 8;
    static constexpr qint32 xlsRightBorder = 16;
    static constexpr qint32 xlsTopBorder = 32;
    static constexpr qint32 xlsBottomBorder = 64;
    static constexpr qint32 xlsShaded = 128;
    // Font index (second attribute byte, bits 6 and 7).
    static constexpr qint32 xlsFont0 = 0;
    static constexpr qint32 xlsFont1 = 64;
    static constexpr qint32 xlsFont2 = 128;
    static constexpr qint32 xlsFont3 = 192;
    // First attribute byte.
    static constexpr qint32 xlsNormal = 0;
    static constexpr qint32 xlsLocked = 64;
    static constexpr qint32 xlsHidden = 128;
    // Margin kinds for SetMargin (each its record number).
    static constexpr qint32 xlsLeftMargin = 0x26;
    static constexpr qint32 xlsRightMargin = 0x27;
    static constexpr qint32 xlsTopMargin = 0x28;
    static constexpr qint32 xlsBottomMargin = 0x29;
    // Further font style bits.
    static constexpr qint32 xlsNoFormat = 0;
    static constexpr qint32 xlsItalic = 2;
    static constexpr qint32 xlsUnderline = 4;
    static constexpr qint32 xlsStrikeout = 8;

    // The phases of sequence.
    static constexpr qint32 kNew = 0;
    static constexpr qint32 kBegun = 1;
    static constexpr qint32 kCells = 2;
    static constexpr qint32 kClosed = 99999;

    ExcelWriter();
    // A writer dropped without CloseFile leaves its file without the end
    // record.
    ~ExcelWriter();
    ExcelWriter(const ExcelWriter&) = delete;
    ExcelWriter& operator=(const ExcelWriter&) = delete;

    // Creates the file, or empties an existing one, and writes its
    // beginning. An empty path raises NilObjectException.
    void CreateFile(const QString& path);
    // Writes the end record and closes the file; a file the system could
    // not write in full raises xlsFileNotCreated.
    void CloseFile();
    void WriteValue(qint32 valueType, qint32 font, qint32 alignment, qint32 hiddenLocked, qint32 border, qint32 row,
                    qint32 column, const Variant& value);
    void SetMargin(qint32 kind, double inches);
    void SetColumnWidth(qint32 firstColumn, qint32 lastColumn, qint32 width);
    void SetFont(const QString& name, qint32 height, qint32 style);
    void SetHeader(const QString& text);
    void SetFooter(const QString& text);
    // Writes the password's key and verifier, never its characters.
    void SetFilePassword(const QString& password);
    void PrintGridLines(bool on);
    void ProtectSpreadsheet(bool on);
    void Set1904DateFormat(bool on);

    // The format's 16-bit key and password verifier of a password (the
    // XOR obfuscation rule; up to 15 characters count).
    static quint16 PasswordKey(const QString& password);
    static quint16 PasswordVerifier(const QString& password);

    qint32 sequence = kNew;

private:
    void checkSequence(qint32 limit, qint32 current) const;
    void checkStream() const;
    void WriteRecord(quint16 number, const QByteArray& body);
    void WriteTextRecord(quint16 number, const QString& text);
    // A record whose body is one 16-bit switch, 1 for on.
    void WriteFlagRecord(quint16 number, bool on);

    std::unique_ptr<QFile> bStream;
};
