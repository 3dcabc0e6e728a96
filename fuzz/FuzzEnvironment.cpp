#include "FuzzEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "framework/base/UserInterface.h"

namespace {

// Message boxes and beeps would only slow the run; a quit would end it.
class SilentUserInterface : public UserInterface {
public:
    void MessageBox(const QString&) override {}
    void Beep() override {}
    void Quit(int code) override { NoteQuit(code); }
};

const QString kRamDisk = QStringLiteral("/dev/shm");
QTemporaryDir* theRoot = nullptr;

}  // namespace

namespace FuzzEnvironment {

void Prepare(int* argc, char*** argv)
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    // Qt keeps the references it is given, so they must outlive the object.
    static int qtArgc = 1;
    static char* qtArgv[] = {(*argv)[0], nullptr};
    (void)argc;
    new QCoreApplication(qtArgc, qtArgv);

    // On a RAM disk where there is one: the preference store's atomic
    // saves sync to disk, which would hold a run to a few dozen a second.
    const QString base = QFileInfo(kRamDisk).isDir() && QFileInfo(kRamDisk).isWritable() ? kRamDisk : QDir::tempPath();
    theRoot = new QTemporaryDir(base + QStringLiteral("/norvane-fuzz-XXXXXX"));
    if (!theRoot->isValid())
        Fail("no temporary folder");
    QDir().mkpath(DataFolder());
    QDir().mkpath(PrefsFolder());
    qputenv("NORVANE_HOME", DataFolder().toLocal8Bit());
    qputenv("NORVANE_PREFS_DIR", PrefsFolder().toLocal8Bit());
    static SilentUserInterface ui;
    UserInterface::Install(&ui);
    // The temporary folder goes when the run ends normally.
    std::atexit([] {
        delete theRoot;
        theRoot = nullptr;
    });
}

QString DataFolder()
{
    return theRoot->path() + QStringLiteral("/data");
}

QString PrefsFolder()
{
    return theRoot->path() + QStringLiteral("/prefs");
}

void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

}  // namespace FuzzEnvironment
