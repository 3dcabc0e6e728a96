#include "core/QFPreferences.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/XMLDictionary.h"
#include "framework/base/Clock.h"
#include "framework/base/ProgramFolders.h"
#include "framework/base/UserInterface.h"

namespace {

const QString kNoFileName = QStringLiteral("--");
// Like the record stores: the settings are the user's alone.
constexpr QFileDevice::Permissions kFileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr int kFolderLockWaitMs = 2000;
const QString kKeptAside = QStringLiteral(
    "Norvane could not read its preference file \"%1\" and starts with default settings. "
    "The unreadable file was kept as \"%2\".");
const QString kNotKeptAside = QStringLiteral(
    "Norvane could not read its preference file \"%1\" and starts with default settings. "
    "The unreadable file could not be kept aside and is replaced.");
const QString kAsideMark = QStringLiteral("-unreadable-");
const QString kAsideDate = QStringLiteral("yyyyMMdd-HHmmss");
constexpr int kAsideNameTries = 100;

// Serialises the read-change-write cycle with every other store on the same
// folder, in this process or another (two instances of the program), so no
// store writes the file from a copy older than another store's last write.
// An advisory lock on the folder itself leaves no lock file behind. When the
// lock cannot be had in time the cycle runs anyway: a stale holder must not
// freeze the program.
class FolderLock {
public:
    explicit FolderLock(const QString& folder)
    {
        myFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (myFd < 0)
            return;
        QElapsedTimer clock;
        clock.start();
        while (::flock(myFd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR)
                return;
            if (clock.elapsed() > kFolderLockWaitMs)
                return;
            QThread::msleep(2);
        }
    }
    ~FolderLock()
    {
        if (myFd >= 0)
            ::close(myFd);  // closing releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int myFd = -1;
};

}  // namespace

QFPreferences::QFPreferences() : myProperties(Dictionary::Create()), myUnsaved(Dictionary::Create()) {}

Variant QFPreferences::GetProperty(const QString& key) const
{
    std::lock_guard lock(myMutex);
    return myProperties->Value(key, kNotFound);
}

QFPreferences::FileStamp QFPreferences::StampOf(const QString& path)
{
    FileStamp stamp;
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = status.st_size;
    stamp.modifiedSeconds = status.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = status.st_mtim.tv_nsec;
    return stamp;
}

void QFPreferences::SetProperty(const QString& key, const Variant& value)
{
    std::lock_guard lock(myMutex);
    FolderLock folderLock(ProgramFolders::PreferencesFolder());
    // Reading a file that nobody changed since would merge back what memory
    // holds already, at the cost of parsing every key on every change.
    const FileStamp stamp = StampOf(GetPreferencesFilePath());
    if (!stamp.exists || stamp != myKnownStamp)
        Load();
    myProperties->SetValue(key, value);
    if (!Save())
        myUnsaved->SetValue(key, value);
}

void QFPreferences::Constructor()
{
    QString notice;
    {
        std::lock_guard lock(myMutex);
        FolderLock folderLock(ProgramFolders::PreferencesFolder());
        if (Load())
            return;
        notice = KeepUnreadableFileAside();
        if (Save())
            Load();
    }
    // Told once the store is whole and no lock is held while the box waits.
    if (!notice.isEmpty())
        Ui::MsgBox(notice);
}

QString QFPreferences::KeepUnreadableFileAside() const
{
    const QString path = GetPreferencesFilePath();
    const QFileInfo file(path);
    // No file, or an empty one, holds nothing to lose.
    if (!file.exists() && !file.isSymLink())
        return QString();
    if (file.isFile() && file.size() == 0)
        return QString();
    const QString stem = file.path() + QLatin1Char('/') + file.completeBaseName() + kAsideMark +
                         Clock::Now().toString(kAsideDate);
    const QString suffix = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
    // An earlier copy is never replaced.
    for (int n = 1; n <= kAsideNameTries; ++n) {
        const QString aside = stem + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + suffix;
        if (QFileInfo(aside).exists() || QFileInfo(aside).isSymLink())
            continue;
        if (QFile::rename(path, aside))
            return kKeptAside.arg(path, aside);
        break;
    }
    return kNotKeptAside.arg(path);
}

bool QFPreferences::Load()
{
    std::lock_guard lock(myMutex);
    const QString path = GetPreferencesFilePath();
    // Taken before reading, so a change made while the file is read shows
    // as a change next time.
    const FileStamp stamp = StampOf(path);
    if (!XMLDictionary::LoadXML(myProperties, path)) {
        myKnownStamp = FileStamp();
        return false;
    }
    myKnownStamp = stamp;
    for (int i = 0; i < myUnsaved->Count(); ++i)
        myProperties->SetValue(myUnsaved->Key(i), myUnsaved->ValueAt(i));
    return true;
}

bool QFPreferences::Save()
{
    std::lock_guard lock(myMutex);
    const QString path = GetPreferencesFilePath();
    if (!XMLDictionary::SaveXML(myProperties, path, true, kFileMode))
        return false;
    myKnownStamp = StampOf(path);
    myUnsaved->Clear();
    return true;
}

QString QFPreferences::GetPreferencesFileName() const
{
    return kNoFileName;
}

QString QFPreferences::GetPreferencesFilePath() const
{
    return ProgramFolders::PreferencesFolder() + QLatin1Char('/') + GetPreferencesFileName();
}
