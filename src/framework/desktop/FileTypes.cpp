/*
 * Keeps one process-wide list of file types and searches it by name or by a path's ending.
 * Functions that touch the list hold its mutex and return copies, so callers can use the results
 * without the lock. Extensions stay as registered and get their dot when used.
 */
#include "framework/desktop/FileTypes.h"

#include <QMutex>
#include <QMutexLocker>

namespace FileTypes {

namespace {

QMutex theGuard;
QList<FileType> theTypes;

QString DottedExtension(const QString& extension)
{
    if (extension.isEmpty() || extension.startsWith(QLatin1Char('.')))
        return extension;
    return QLatin1Char('.') + extension;
}

}  // namespace

void Register(const FileType& type)
{
    QMutexLocker lock(&theGuard);
    for (FileType& known : theTypes) {
        if (known.Name == type.Name) {
            // Replacing in place keeps the type's position, which counts in MacTypeOf, where the
            // first match wins.
            known = type;
            return;
        }
    }
    theTypes.append(type);
}

std::optional<FileType> Find(const QString& name)
{
    QMutexLocker lock(&theGuard);
    for (const FileType& known : std::as_const(theTypes)) {
        if (known.Name == name)
            return known;
    }
    return std::nullopt;
}

QList<FileType> All()
{
    QMutexLocker lock(&theGuard);
    return theTypes;
}

QString MacTypeOf(const QString& path)
{
    QMutexLocker lock(&theGuard);
    for (const FileType& known : std::as_const(theTypes)) {
        const QString extension = DottedExtension(known.Extensions);
        // The size test skips an empty extension, which every path would end in, and a lone dot.
        if (extension.size() > 1 && path.endsWith(extension, Qt::CaseInsensitive))
            return known.MacType;
    }
    return QString();
}

QString DialogFilter(const FileType& type)
{
    const QString extension = DottedExtension(type.Extensions);
    if (extension.isEmpty())
        return type.Name + QStringLiteral(" (*)");
    // One arg call fills all three places in a single pass, so a "%2" inside the name stays as it
    // is.
    return QStringLiteral("%1 (*%2 *%3)").arg(type.Name, extension.toLower(), extension.toUpper());
}

}  // namespace FileTypes
