/*
 * Builds the three document types from a name, an extension and a type code, with one creator code
 * shared by all, and registers them.
 */
#include "app/FileTypes1.h"

namespace FileTypes1 {

FileType pNvaneDocument;
FileType pNvaneLogs;
FileType pNvaneDBs;

namespace {

void RegisterOne(FileType& global, const char* name, const char* extensions, const char* macType)
{
    FileType type;
    type.Name = QLatin1String(name);
    type.Extensions = QLatin1String(extensions);
    type.MacType = QLatin1String(macType);
    type.MacCreator = QStringLiteral("qfNR");
    global = type;
    // Registers the filled global, not the local copy, so the assignment has to come first.
    FileTypes::Register(global);
}

}  // namespace

void Register()
{
    RegisterOne(pNvaneDocument, "application/nvane", ".nvan", "nvan");
    RegisterOne(pNvaneLogs, "application/nvlogs", ".nvlo", "nvlo");
    RegisterOne(pNvaneDBs, "application/nvdbs", ".nvdb", "nvdb");
}

}  // namespace FileTypes1
