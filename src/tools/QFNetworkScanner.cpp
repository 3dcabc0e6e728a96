#include "tools/QFNetworkScanner.h"

#include <QMutexLocker>
#include <QStandardPaths>

#include "tools/ArpTableLine.h"

namespace {

const QString kPing = QStringLiteral("ping");
const QString kArp = QStringLiteral("arp");
// Linux's ping pings a broadcast address only when told to.
const QString kBroadcastOption = QStringLiteral("-b");
const QString kCountOption = QStringLiteral("-c");
const QString kQuickCount = QStringLiteral("4");
const QString kMediumCount = QStringLiteral("1");
const QString kAllEntries = QStringLiteral("-a");
constexpr int kFirstHost = 1;
constexpr int kLastHost = 254;
// Where the system keeps ping and arp when the user's PATH does not name
// them (a plain user's PATH often lacks the sbin folders).
const QStringList kSystemFolders = {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin"),
                                    QStringLiteral("/bin")};
// The tools' own words and number forms, whatever the user's language.
const QString kLocaleVariable = QStringLiteral("LC_ALL");
const QString kPlainLocale = QStringLiteral("C");
// How often a wait for a command looks at the stop and kill requests; a
// stop ends the command itself, so this bounds only the rare case of a
// request between two commands.
constexpr int kLookMs = 50;

QString ToolPath(const QString& name)
{
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;
    const QString inSystem = QStandardPaths::findExecutable(name, kSystemFolders);
    return inSystem.isEmpty() ? name : inSystem;
}

}  // namespace

QFNetworkScanner::QFNetworkScanner(QObject* parent) : QThread(parent), myItemDict(Dictionary::Create())
{
    myShellFactory = [] { return std::make_unique<InteractiveShell>(); };
}

QFNetworkScanner::~QFNetworkScanner()
{
    StopDiscover();
    Kill();
}

void QFNetworkScanner::SetNetworkAndMask(const QString& network, const QString& mask)
{
    myNetwork = network;
    myNetworkMask = mask;
}

void QFNetworkScanner::SetScanMode(qint32 mode)
{
    myScanMode = mode;
}

void QFNetworkScanner::SetShellFactory(ShellFactory factory)
{
    myShellFactory = std::move(factory);
}

QStringList QFNetworkScanner::QuickPing(const QString& network)
{
    return {kPing, kBroadcastOption, kCountOption, kQuickCount, network};
}

QStringList QFNetworkScanner::MediumPing(const QString& host)
{
    return {kPing, kCountOption, kMediumCount, host};
}

QStringList QFNetworkScanner::TableRead()
{
    return {kArp, kAllEntries};
}

void QFNetworkScanner::Run()
{
    if (isRunning())
        return;
    myKilled = false;
    start();
}

void QFNetworkScanner::StopDiscover()
{
    myDoStop = true;
    QMutexLocker lock(&myShellLock);
    if (myShell)
        myShell->Stop();
}

void QFNetworkScanner::Kill()
{
    myKilled = true;
    {
        QMutexLocker lock(&myShellLock);
        if (myShell)
            myShell->Stop();
    }
    wait(QDeadlineTimer(kEndWaitMs));
}

DictionaryRef QFNetworkScanner::GetItems() const
{
    QMutexLocker lock(&myItemLock);
    return myPublicItemDict;
}

int QFNetworkScanner::ItemCount(const DictionaryRef& items) const
{
    QMutexLocker lock(&myItemLock);
    return items ? items->Count() : 0;
}

QString QFNetworkScanner::ItemKey(const DictionaryRef& items, int index) const
{
    QMutexLocker lock(&myItemLock);
    return items && index < items->Count() ? items->Key(index).toString() : QString();
}

QString QFNetworkScanner::ItemValue(const DictionaryRef& items, int index) const
{
    QMutexLocker lock(&myItemLock);
    return items && index < items->Count() ? items->ValueAt(index).toString() : QString();
}

void QFNetworkScanner::run()
{
    myIsActive = true;
    myDoStop = false;
    RunDiscover();
    myIsActive = false;
}

void QFNetworkScanner::RunDiscover()
{
    // The address goes to ping as one argument; only a dotted IPv4 address
    // names a network to scan.
    if (!ArpTableLine::IsDottedIPv4(myNetwork))
        return;
    if (myScanMode == kQuickMode)
        RunDiscoverQuickMode();
    else if (myScanMode == kMediumMode)
        RunDiscoverMediumMode();
}

InteractiveShell* QFNetworkScanner::NewShell()
{
    std::unique_ptr<InteractiveShell> shell = myShellFactory();
    shell->SetEnvironment(kLocaleVariable, kPlainLocale);
    QMutexLocker lock(&myShellLock);
    // The previous run's shell goes here, on the thread that used it.
    myShell = std::move(shell);
    return myShell.get();
}

void QFNetworkScanner::Start(const QStringList& command)
{
    InteractiveShell* shell = nullptr;
    {
        QMutexLocker lock(&myShellLock);
        shell = myShell.get();
    }
    // A command that cannot start leaves nothing to wait for or to read.
    shell->Execute(ToolPath(command.constFirst()), command.mid(1));
}

bool QFNetworkScanner::WaitForCommand(bool stopEarly)
{
    InteractiveShell* shell = nullptr;
    {
        QMutexLocker lock(&myShellLock);
        shell = myShell.get();
    }
    for (;;) {
        if (Killed())
            return false;
        if (stopEarly && myDoStop)
            return true;
        if (shell->WaitForEnd(kLookMs))
            return !Killed();
    }
}

bool QFNetworkScanner::ParseTable(const QByteArray& text)
{
    const QStringList lines = QString::fromLocal8Bit(text).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (Killed())
            return false;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        QString address;
        QString value;
        if (ArpTableLine::Parse(line, &address, &value)) {
            QMutexLocker lock(&myItemLock);
            myItemDict->SetValue(address, value);
        }
    }
    return true;
}

void QFNetworkScanner::Publish()
{
    if (Killed())
        return;
    QMutexLocker lock(&myItemLock);
    myPublicItemDict = myItemDict;
}

void QFNetworkScanner::RunDiscoverQuickMode()
{
    InteractiveShell* shell = NewShell();
    Start(QuickPing(myNetwork));
    shell->ReadAll();
    if (!WaitForCommand(true) || myDoStop)
        return;
    Start(TableRead());
    if (!WaitForCommand(true) || myDoStop)
        return;
    if (!ParseTable(shell->ReadAll()))
        return;
    Publish();
}

void QFNetworkScanner::RunDiscoverMediumMode()
{
    InteractiveShell* shell = NewShell();
    const QStringList parts = myNetwork.split(QLatin1Char('.'));
    const QString prefix = parts.mid(0, 3).join(QLatin1Char('.'));
    for (int n = kFirstHost; n <= kLastHost; ++n) {
        if (myDoStop || Killed())
            return;
        Start(MediumPing(prefix + QLatin1Char('.') + QString::number(n)));
        shell->ReadAll();
        if (!WaitForCommand(false) || myDoStop)
            return;
        Start(TableRead());
        if (!WaitForCommand(false) || myDoStop)
            return;
        if (!ParseTable(shell->ReadAll()))
            return;
    }
    Publish();
}
