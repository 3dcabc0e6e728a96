// The one reader and writer of the program's XML files: writes a dictionary
// (with nested dictionaries, lists and byte blocks) as an XML property list,
// and merges such a document back into a dictionary. Used by the preference
// store and the workbench document.
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <optional>

#include "framework/base/Dictionary.h"
#include "framework/base/Variant.h"

namespace XMLDictionary {

// The line end of every line break the writer adds.
inline constexpr char kEOL[] = "\n";
// Documents larger than this are not read: a preference file or workbench
// document is a few kilobytes.
inline constexpr qint64 kMaxDocumentBytes = 16 * 1024 * 1024;
// Elements nested deeper than this make a document unreadable, so that a
// hostile file cannot exhaust the stack of the recursive reader.
inline constexpr int kMaxNestingDepth = 512;
// Base64 lines of a "data" element, in characters.
inline constexpr int kDataLineLength = 45;

// Writes dictionary into the file at filePath, replacing it atomically: a
// failed save leaves the old file as it was. The flag selects the property-
// list form, the only form written. With permissions, the file has exactly
// that mode once written (a file that existed with another mode included);
// without, a new file gets the usual mode and an existing one keeps its own.
// False when the file cannot be written; error, when given, then receives
// the system's reason.
bool SaveXML(const DictionaryRef& dictionary, const QString& filePath, bool propertyList = true,
             std::optional<QFileDevice::Permissions> permissions = std::nullopt, QString* error = nullptr);

// Reads the file at filePath and merges it into dictionary. False, with the
// dictionary unchanged, when the file cannot be opened, is too large, is not
// well-formed, declares entities or an internal DTD subset, or is not an
// accepted property list.
bool LoadXML(const DictionaryRef& dictionary, const QString& filePath);

// Merges the document held in text (its bytes exactly as in a file, or as a
// string) into dictionary; the same rules as LoadXML.
bool LoadXMLText(const DictionaryRef& dictionary, const QByteArray& text);
bool LoadXMLText(const DictionaryRef& dictionary, const QString& text);

// The document text for dictionary in property-list form.
QString ExportXMLString(const DictionaryRef& dictionary);

// The number pattern "-#.0##############" of "real" elements: 3 gives 3.0,
// 0.25 gives .25, -2.5 gives -2.5.
QString FormatReal(double value);

// The storage operations, which reach a Dictionary or a Collection held in
// a variant alike.
int StorageCount(const Variant& container);
Variant StorageKey(const Variant& container, int index);
Variant StorageValue(const Variant& container, int index);
Variant StorageByKey(const Variant& container, const Variant& key);
void StoreValue(const Variant& key, const Variant& value, const Variant& container);

}  // namespace XMLDictionary
