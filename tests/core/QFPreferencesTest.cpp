/*
 * Checks the preference store, which keeps its values in memory, writes them to a property list
 * with each change and reads them at construction. Creating a store is enough to write its file,
 * so a TempHome comes before it, except in the child test, which works on the home of the process
 * that started it. A further store on the same file plays the next start or a second program, and
 * direct reads of the file tell what was written from what is only in memory. The later tests
 * cover a file that cannot be written and use by several threads or stores at once.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/QFAppPreferences.h"
#include "core/QFGlobals.h"
#include "core/XMLDictionary.h"
#include "framework/base/Shell.h"
#include "support/FixedClock.h"
#include "support/RecordingUserInterface.h"
#include "support/TempHome.h"

namespace {

// The path is spelled out here, and the first test compares it with the one the store reports.
QString PrefsFile(const TempHome& home)
{
    return home.PrefsFolder() + QStringLiteral("/org.norvane.Norvane.plist");
}

// A file that cannot be opened gives the same empty bytes as an empty file, so comparisons here
// are made with content that is not empty.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the folder too, since a test may place a file before any store has run. A failing ASSERT
// leaves only this helper, not the test that called it.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Built with the exporter instead of typed out, so the tests do not depend on its exact layout.
QByteArray EmptyPlist()
{
    return XMLDictionary::ExportXMLString(Dictionary::Create()).toUtf8();
}

// What the store answers for a key it does not have. It is an ordinary string, so a caller has to
// compare with it; testing for an invalid or empty value would not notice the missing key.
const QVariant kNotFound(QStringLiteral("-not found-"));

}  // namespace

TEST(QFPreferences, AFirstRunWritesAnEmptyPropertyList)
{
    TempHome home;
    QFAppPreferences prefs;
    EXPECT_EQ(prefs.GetPreferencesFilePath(), PrefsFile(home));
    EXPECT_EQ(ReadFile(PrefsFile(home)), EmptyPlist());
    const Variant missing = prefs.GetProperty(QStringLiteral("growlPath"));
    EXPECT_EQ(missing.typeId(), QMetaType::QString);
    EXPECT_EQ(missing, kNotFound);
}

// The settings hold mail servers and the like: like the record stores, the
// file is readable by its owner only, also when an older version left it
// readable by others.
TEST(QFPreferences, TheFileIsReadableByItsOwnerOnly)
{
    auto mode = [](const QString& path) {
        // The mask drops the file type and keeps the permission bits, so 0100600 becomes 0600. If
        // stat fails the result is 0, which matches no expected mode.
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0u;
    };
    TempHome home;
    {
        QFAppPreferences prefs;
        EXPECT_EQ(mode(PrefsFile(home)), 0600u) << "a new file";
    }
    // The first store is gone by now, so the wider mode is what the next one meets.
    ASSERT_EQ(::chmod(QFile::encodeName(PrefsFile(home)).constData(), 0644), 0);
    QFAppPreferences prefs;
    prefs.SetProperty(QStringLiteral("k"), QStringLiteral("v"));
    // Looked at after a change, so the test asks for the tight mode by the first write at the
    // latest, not at construction.
    EXPECT_EQ(mode(PrefsFile(home)), 0600u) << "a file left readable by others";
    EXPECT_EQ(QFAppPreferences().GetProperty(QStringLiteral("k")), QVariant(QStringLiteral("v")));
}

// Before starting from empty, a file that holds anything is kept aside under
// a dated name and the user is told once, with both names; the reader
// itself stays strict.
TEST(QFPreferences, AnUnreadableFileIsKeptAsideAndReplacedByAnEmptyStore)
{
    // The first and the last are broken as XML. The others are well formed but not accepted:
    // another plist version, an array in place of the dictionary, and an entity declared in the
    // file itself. Where a key k can be seen it must still be reported as not found, because
    // nothing is taken over in part.
    const QByteArray cases[] = {
        "this is not XML",
        "<?xml version=\"1.0\"?><plist version=\"2.0\"><dict><key>k</key><string>v</string></dict></plist>",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>",
        "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY x \"v\">]><plist><dict><key>k</key><string>&x;</string></dict></plist>",
        // Cut short in the middle of a value: every readable key is in the
        // copy, none in the store.
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>k</key><string>v</string><key>winPrefixkWinMain</key><string>10,",
    };
    // Fixes the time that goes into the name of the copy: 5:06:07 on 4 March 2026 gives
    // 20260304-050607.
    FixedClock clock(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    for (const QByteArray& content : cases) {
        TempHome home;
        RecordingUserInterface ui;
        // Has to happen before the store is constructed, since the store reads the file at that
        // point.
        WriteFile(PrefsFile(home), content);
        const QString aside = home.PrefsFolder() + QStringLiteral("/org.norvane.Norvane-unreadable-20260304-050607.plist");
        QFAppPreferences prefs;
        EXPECT_EQ(prefs.GetProperty(QStringLiteral("k")), kNotFound) << content.constData();
        EXPECT_EQ(ReadFile(PrefsFile(home)), EmptyPlist()) << content.constData();
        EXPECT_EQ(ReadFile(aside), content);
        ASSERT_EQ(ui.Messages().size(), 1) << content.constData();
        // The quote marks are part of the search text, so the message has to show the whole path
        // between them.
        EXPECT_TRUE(ui.Messages().first().contains(QStringLiteral("\"") + PrefsFile(home) + QStringLiteral("\"")))
            << ui.Messages().first().toStdString();
        EXPECT_TRUE(ui.Messages().first().contains(QStringLiteral("\"") + aside + QStringLiteral("\"")))
            << ui.Messages().first().toStdString();
        // Read once: the next start finds the empty list and says nothing.
        QFAppPreferences later;
        EXPECT_EQ(ui.Messages().size(), 1);
    }
}

TEST(QFPreferences, AnEmptyFileIsReplacedSilentlyAndAnEarlierCopyIsNeverReplaced)
{
    FixedClock clock;
    TempHome home;
    RecordingUserInterface ui;
    WriteFile(PrefsFile(home), "");
    {
        QFAppPreferences prefs;
    }
    EXPECT_TRUE(ui.Messages().isEmpty());
    // The list has a single entry, so no copy was put aside for a file without content.
    EXPECT_EQ(QDir(home.PrefsFolder()).entryList(QDir::Files), QStringList{"org.norvane.Norvane.plist"});

    // Damaged twice within one second: the second copy gets a name of its own.
    WriteFile(PrefsFile(home), "first damage");
    { QFAppPreferences prefs; }
    WriteFile(PrefsFile(home), "second damage");
    { QFAppPreferences prefs; }
    // The default FixedClock stands at the same moment as in the test above. As it does not move,
    // both copies ask for the same name and the second one gets "-2" added.
    const QString stem = home.PrefsFolder() + QStringLiteral("/org.norvane.Norvane-unreadable-20260304-050607");
    EXPECT_EQ(ReadFile(stem + QStringLiteral(".plist")), QByteArray("first damage"));
    EXPECT_EQ(ReadFile(stem + QStringLiteral("-2.plist")), QByteArray("second damage"));
    // One message for each damaged file, and none for the empty one.
    EXPECT_EQ(ui.Messages().size(), 2);
}

TEST(QFPreferences, ChangesAreWrittenThroughAndReadAtTheNextStart)
{
    TempHome home;
    // The carriage return belongs to the key. An XML reader turns a bare one into a line feed, so
    // the key survives the file only if it is written in escaped form.
    const QString smtp = QStringLiteral("smtpServerOutgoing\r");
    {
        QFAppPreferences prefs;
        prefs.SetProperty(QStringLiteral("growlPath"), QStringLiteral("/usr/local/bin/"));
        prefs.SetProperty(QStringLiteral("useGrowNotifications"), true);
        prefs.SetProperty(smtp, QStringLiteral("mail.example.org"));
        prefs.SetProperty(QStringLiteral("winPrefixlogWindow\r"), QStringLiteral("-10,20"));
        prefs.SetProperty(QStringLiteral("growlPath"), QStringLiteral("/opt/bin"));  // replaces
    }
    QFAppPreferences again;
    EXPECT_EQ(again.GetProperty(QStringLiteral("growlPath")), QVariant(QStringLiteral("/opt/bin")));
    // The value comes back as a boolean, not as the text "true".
    EXPECT_EQ(again.GetProperty(QStringLiteral("useGrowNotifications")), QVariant(true));
    EXPECT_EQ(again.GetProperty(smtp), QVariant(QStringLiteral("mail.example.org")));
    // Without the carriage return it is a different key. Trimming keys anywhere would make this
    // lookup succeed and fail the test.
    EXPECT_EQ(again.GetProperty(QStringLiteral("smtpServerOutgoing")), kNotFound);
    EXPECT_EQ(again.GetProperty(QStringLiteral("winPrefixlogWindow\r")), QVariant(QStringLiteral("-10,20")));
    EXPECT_EQ(again.GetProperty(QStringLiteral("winPrefixlogWindow")), kNotFound);
}

TEST(QFPreferences, ADeletedFileIsRecreatedWithEveryKeyInMemory)
{
    TempHome home;
    QFAppPreferences prefs;
    prefs.SetProperty(QStringLiteral("a"), QStringLiteral("1"));
    ASSERT_TRUE(QFile::remove(PrefsFile(home)));
    // This change concerns b alone, yet the file must get a as well, so the whole of memory is
    // written.
    prefs.SetProperty(QStringLiteral("b"), QStringLiteral("2"));

    // Reads the file without a store, since a store could answer from memory.
    DictionaryRef file = Dictionary::Create();
    ASSERT_TRUE(XMLDictionary::LoadXML(file, PrefsFile(home)));
    EXPECT_EQ(file->Value(QStringLiteral("a")), QVariant(QStringLiteral("1")));
    EXPECT_EQ(file->Value(QStringLiteral("b")), QVariant(QStringLiteral("2")));
}

TEST(QFPreferences, AKeyAnotherWriterAddedShowsAfterTheNextChangeOrLoad)
{
    TempHome home;
    QFAppPreferences mine;
    {
        QFAppPreferences other;
        other.SetProperty(QStringLiteral("theirs"), QStringLiteral("x"));
    }
    EXPECT_EQ(mine.GetProperty(QStringLiteral("theirs")), kNotFound);  // memory is not re-read
    // A change first takes in what others have put in the file and then writes the sum. Writing
    // memory alone would wipe out their key.
    mine.SetProperty(QStringLiteral("mine"), QStringLiteral("y"));
    EXPECT_EQ(mine.GetProperty(QStringLiteral("theirs")), QVariant(QStringLiteral("x")));

    DictionaryRef file = Dictionary::Create();
    ASSERT_TRUE(XMLDictionary::LoadXML(file, PrefsFile(home)));
    EXPECT_EQ(file->Value(QStringLiteral("theirs")), QVariant(QStringLiteral("x")));
    EXPECT_EQ(file->Value(QStringLiteral("mine")), QVariant(QStringLiteral("y")));

    {
        QFAppPreferences other;
        other.SetProperty(QStringLiteral("later"), QStringLiteral("z"));
    }
    // Load() brings in the other writer's key without a change of one's own.
    EXPECT_TRUE(mine.Load());
    EXPECT_EQ(mine.GetProperty(QStringLiteral("later")), QVariant(QStringLiteral("z")));
}

// The store reads the file again only when it changed on disk: a writer
// that rewrites it in place, on the same inode, is seen as well as one that
// replaces it.
TEST(QFPreferences, AFileRewrittenInPlaceIsReadAtTheNextChange)
{
    TempHome home;
    QFAppPreferences mine;
    mine.SetProperty(QStringLiteral("a"), QStringLiteral("1"));

    DictionaryRef edited = Dictionary::Create();
    ASSERT_TRUE(XMLDictionary::LoadXML(edited, PrefsFile(home)));
    // The edited dictionary still holds a, so the file has both keys when the store next looks at
    // it.
    edited->SetValue(QStringLiteral("edited"), QStringLiteral("by hand"));
    {
        // The block closes the file, so its bytes are written out before the store looks at it.
        QFile file(PrefsFile(home));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));  // same inode
        file.write(XMLDictionary::ExportXMLString(edited).toUtf8());
    }
    mine.SetProperty(QStringLiteral("b"), QStringLiteral("2"));
    EXPECT_EQ(mine.GetProperty(QStringLiteral("edited")), QVariant(QStringLiteral("by hand")));

    DictionaryRef file = Dictionary::Create();
    ASSERT_TRUE(XMLDictionary::LoadXML(file, PrefsFile(home)));
    EXPECT_EQ(file->Value(QStringLiteral("edited")), QVariant(QStringLiteral("by hand")));
    EXPECT_EQ(file->Value(QStringLiteral("a")), QVariant(QStringLiteral("1")));
    EXPECT_EQ(file->Value(QStringLiteral("b")), QVariant(QStringLiteral("2")));
}

// Runs only as the child of the next test, on a preference file that cannot
// be written.
TEST(QFPreferencesReadOnly, DISABLED_ChildChangesMemoryOnly)
{
    QFAppPreferences prefs;
    EXPECT_EQ(prefs.GetProperty(QStringLiteral("k")), QVariant(QStringLiteral("old")));
    prefs.SetProperty(QStringLiteral("k"), QStringLiteral("new"));
    prefs.SetProperty(QStringLiteral("added"), QStringLiteral("too"));
    // Setting a value reports no failure, and memory has the new value; the failed write shows in
    // the result of Save() below.
    EXPECT_EQ(prefs.GetProperty(QStringLiteral("k")), QVariant(QStringLiteral("new")));
    EXPECT_EQ(prefs.GetProperty(QStringLiteral("added")), QVariant(QStringLiteral("too")));
    EXPECT_FALSE(prefs.Save());
}

TEST(QFPreferencesReadOnly, AnUnwritableFileKeepsItsValuesAcrossARestart)
{
    TempHome home;
    {
        QFAppPreferences prefs;
        prefs.SetProperty(QStringLiteral("k"), QStringLiteral("old"));
    }
    // Taken before the child runs, so that the comparison at the end covers each byte of the file.
    const QByteArray before = ReadFile(PrefsFile(home));
    // The child is this same test program, started again with a filter for one test. A separate
    // process can be run with fewer rights than this one.
    const QString self = QCoreApplication::applicationFilePath();
    const QString filter = QStringLiteral("--gtest_filter=QFPreferencesReadOnly.DISABLED_ChildChangesMemoryOnly");
    const QString alsoDisabled = QStringLiteral("--gtest_also_run_disabled_tests");

    ASSERT_TRUE(QFile::setPermissions(PrefsFile(home), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    Shell sh;
    sh.SetTimeout(60000);
    if (::geteuid() == 0) {
        // Root writes through file modes by its capabilities; with none left
        // the child is bound by the read-only mode like any owner.
        ASSERT_TRUE(sh.Execute(QStringLiteral("setpriv"),
                               {QStringLiteral("--inh-caps=-all"), QStringLiteral("--bounding-set=-all"),
                                QStringLiteral("--"), self, filter, alsoDisabled}))
            << sh.Result().toStdString();
    } else {
        ASSERT_TRUE(sh.Execute(self, {filter, alsoDisabled})) << sh.Result().toStdString();
    }
    EXPECT_EQ(sh.ErrorCode(), 0) << sh.Result().toStdString();
    // A filter that matches nothing can also end with status 0, so the text has to confirm that
    // one test did run.
    EXPECT_TRUE(sh.Result().contains(QStringLiteral("[  PASSED  ] 1 test"))) << sh.Result().toStdString();

    EXPECT_EQ(ReadFile(PrefsFile(home)), before);
    // Gives the owner write access again before the next store opens the file.
    QFile::setPermissions(PrefsFile(home), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFAppPreferences restarted;
    EXPECT_EQ(restarted.GetProperty(QStringLiteral("k")), QVariant(QStringLiteral("old")));
    // The child had this key in its memory only, and that ended with its process.
    EXPECT_EQ(restarted.GetProperty(QStringLiteral("added")), kNotFound);
}

TEST(QFPreferencesConcurrency, ThreadsReadAndWriteOneStoreAtOnce)
{
    TempHome home;
    QFAppPreferences prefs;
    constexpr int kThreads = 6;
    constexpr int kKeys = 20;
    // The threads count failures in atomics, and the main thread checks the totals after they have
    // ended.
    std::atomic<bool> done{false};
    std::atomic<int> badReads{0};
    std::atomic<int> wrongValues{0};

    // Whoever reads the file meanwhile always finds a whole document.
    std::thread fileReader([&] {
        while (!done) {
            // Loads into a dictionary that is thrown away; only success matters. If the file were
            // emptied and refilled in place, a read in between could fail here.
            if (!XMLDictionary::LoadXML(Dictionary::Create(), PrefsFile(home)))
                ++badReads;
        }
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        // Takes t by value, because the loop changes it while the thread runs.
        writers.emplace_back([&, t] {
            for (int k = 0; k < kKeys; ++k) {
                const QString key = QStringLiteral("t%1-k%2").arg(t).arg(k);
                // The value names its thread and key, so a mix-up shows: thread 3 and key 7 give
                // 3007. With fewer than 1000 keys no two values are the same.
                prefs.SetProperty(key, QString::number(t * 1000 + k));
                // No other thread writes this key, so the value just stored has to come back
                // whatever the others do.
                if (prefs.GetProperty(key).toString() != QString::number(t * 1000 + k))
                    ++wrongValues;
                // All threads read this one key, so reads overlap with thread 0's writes. The
                // answer is ignored, as the key may not be there yet.
                prefs.GetProperty(QStringLiteral("t0-k0"));
            }
        });
    }
    for (std::thread& w : writers)
        w.join();
    // Has to come before the join: the reader loops until it sees this flag. It is set after the
    // writers have ended, so the file is read for as long as they write.
    done = true;
    fileReader.join();

    EXPECT_EQ(badReads, 0);
    EXPECT_EQ(wrongValues, 0);
    // Reads the file afresh, so the 120 keys are checked as they were written and not as memory
    // has them.
    QFAppPreferences restarted;
    for (int t = 0; t < kThreads; ++t) {
        for (int k = 0; k < kKeys; ++k) {
            EXPECT_EQ(restarted.GetProperty(QStringLiteral("t%1-k%2").arg(t).arg(k)),
                      QVariant(QString::number(t * 1000 + k)));
        }
    }
}

TEST(QFPreferencesConcurrency, TwoStoresOnOneFileLoseNoKey)
{
    TempHome home;
    // Two stores have separate memories and share just the file. If one wrote between the other's
    // reading and writing, its key would be lost, so those two steps have to be guarded across
    // stores.
    QFAppPreferences first;
    QFAppPreferences second;
    constexpr int kKeys = 40;
    // The two prefixes keep the key sets apart, so no key is written twice and all 80 have to be
    // there at the end.
    auto writeKeys = [](QFAppPreferences& store, const QString& prefix) {
        for (int k = 0; k < kKeys; ++k)
            store.SetProperty(prefix + QString::number(k), k);
    };
    std::thread a([&] { writeKeys(first, QStringLiteral("first")); });
    std::thread b([&] { writeKeys(second, QStringLiteral("second")); });
    a.join();
    b.join();

    QFAppPreferences restarted;
    for (int k = 0; k < kKeys; ++k) {
        // The numbers were stored as integers and have to compare equal to integers after the file
        // was read.
        EXPECT_EQ(restarted.GetProperty(QStringLiteral("first%1").arg(k)), QVariant(k));
        EXPECT_EQ(restarted.GetProperty(QStringLiteral("second%1").arg(k)), QVariant(k));
    }
}

TEST(QFGlobals, GetPreferencesIsNilUntilAStoreIsSetThenTheSameStore)
{
    TempHome home;
    // Clears what an earlier test may have left, since the store is kept for the whole process.
    QFGlobals::SetPreferences(nullptr);
    EXPECT_EQ(QFGlobals::GetPreferences(), nullptr);
    auto store = std::make_shared<QFAppPreferences>();
    QFGlobals::SetPreferences(store);
    EXPECT_EQ(QFGlobals::GetPreferences(), store);
    EXPECT_EQ(QFGlobals::GetPreferences(), store);
    // Lets go of the store before the temporary home is removed, so that no later test finds a
    // store on a folder that is gone.
    QFGlobals::SetPreferences(nullptr);
}
