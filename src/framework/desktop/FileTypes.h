// The program's registry of document file types, so that file dialogs can
// name a type and a file's type can be told. Linux files carry no type
// codes: a file's Mac type is the one of the registered type whose
// extension its name ends in.
#pragma once

#include <QList>
#include <QString>
#include <optional>

struct FileType {
    QString Name;        // the name dialogs refer to, e.g. "application/nvane"
    QString Extensions;  // the file-name extension, with or without its dot
    QString MacType;     // four-character type code
    QString MacCreator;  // four-character creator code
};

namespace FileTypes {

// Adds type under its name; a type of the same name is replaced.
void Register(const FileType& type);
std::optional<FileType> Find(const QString& name);
// Every registered type, in registration order.
QList<FileType> All();

// The Mac type of the registered type whose extension ends path, letter
// case ignored; empty when none does.
QString MacTypeOf(const QString& path);

// A file-dialog filter for type: "<name> (*.<ext> *.<EXT>)", so that names
// in either letter case are offered.
QString DialogFilter(const FileType& type);

}  // namespace FileTypes
