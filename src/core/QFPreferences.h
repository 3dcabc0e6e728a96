// A store of settings, string keys to values, kept in memory and written
// through to one XML property-list file on every change. Thread-safe: the
// polling thread reads it while windows change it.
#pragma once

#include <QString>
#include <QtGlobal>
#include <mutex>

#include "framework/base/Dictionary.h"
#include "framework/base/Variant.h"

class QFPreferences {
public:
    // What GetProperty answers for a key that was never stored.
    static inline const QString kNotFound = QStringLiteral("-not found-");

    virtual ~QFPreferences() = default;
    QFPreferences(const QFPreferences&) = delete;
    QFPreferences& operator=(const QFPreferences&) = delete;

    // The value in memory; "-not found-" for a missing key. Never reads the file.
    virtual Variant GetProperty(const QString& key) const;
    // Re-reads the file when it changed on disk since this store last read
    // or wrote it, sets the key, writes the whole file; failures of either
    // step are not reported (the value stays in memory).
    virtual void SetProperty(const QString& key, const Variant& value);
    // Brings memory and file into line: loads the file, or replaces a
    // missing or unreadable one with the (empty) store. An unreadable file
    // is first kept aside under a dated name, and the user is told.
    virtual void Constructor();
    // Merges the file into memory; false, memory unchanged, when it cannot
    // be read or is not an accepted property list.
    virtual bool Load();
    // Writes memory to the file atomically; false when it cannot be written.
    virtual bool Save();
    virtual QString GetPreferencesFileName() const;

    // The preference folder and file name, looked up afresh on every call.
    QString GetPreferencesFilePath() const;

protected:
    // Subclasses run Constructor once they are whole, so that it sees their
    // file name.
    QFPreferences();

    DictionaryRef myProperties;

private:
    // What identifies one state of the file on disk: a writer replaces it
    // (a new inode) or rewrites it (a new size or modification time).
    struct FileStamp {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedSeconds = 0;
        qint64 modifiedNanoseconds = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp StampOf(const QString& path);

    // Moves a file that holds something but could not be read to a dated
    // name beside it, so that starting afresh loses none of it; answers
    // what to tell the user (empty when there was nothing to keep).
    QString KeepUnreadableFileAside() const;

    // The file as memory last took it in or wrote it out; a file with
    // another stamp was changed by someone else since.
    FileStamp myKnownStamp;

    // Values set while the file could not be written. Every later re-read
    // would put the file's older values over them, so they are laid over
    // each read again until a write has taken them into the file.
    DictionaryRef myUnsaved;
    mutable std::recursive_mutex myMutex;
};
