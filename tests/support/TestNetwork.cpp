/*
 * Builds and removes a test network by running one script with "up" or "down" and the object's own
 * name. Up keeps the scanning namespace the script prints, and InScanNamespace puts it into a
 * command prefix, so that prefix is usable only after Up has succeeded. The destructor calls Down.
 */
#include "support/TestNetwork.h"

#include <QStandardPaths>
#include <atomic>
#include <unistd.h>

#include "support/PeerScript.h"

namespace {

const QString kScript = QStringLiteral(NORVANE_PEERS_DIR "/netns-peer.sh");
constexpr int kScriptMilliseconds = 60000;
const QStringList kSystemFolders = {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin"),
                                    QStringLiteral("/bin")};

// Process id and counter together keep names apart, between processes and between objects: the
// first object of process 4321 is norvane-4321-n1.
std::atomic<int> theNextNumber{1};

QString IpTool()
{
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("ip"));
    // Looks in the system folders as well, since PATH may lack the sbin ones.
    return onPath.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("ip"), kSystemFolders) : onPath;
}

}  // namespace

TestNetwork::TestNetwork()
    : myName(QStringLiteral("norvane-%1-n%2").arg(::getpid()).arg(theNextNumber.fetch_add(1)))
{
}

TestNetwork::~TestNetwork()
{
    Down();
}

QString TestNetwork::WhyUnavailable()
{
    if (::geteuid() != 0)
        return QStringLiteral("needs root to create network namespaces");
    if (IpTool().isEmpty())
        return QStringLiteral("needs the ip tool (iproute2) to create network namespaces");
    return QString();
}

bool TestNetwork::RunScript(const QStringList& arguments, QString* output)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Hands the script the same ip tool that WhyUnavailable found.
    environment.insert(QStringLiteral("NORVANE_IP_BIN"), IpTool());
    const bool ran = PeerScript::Run(kScript, arguments, kScriptMilliseconds, output, {}, environment);
    *output = output->trimmed();
    return ran;
}

bool TestNetwork::Up()
{
    const QString why = WhyUnavailable();
    if (!why.isEmpty()) {
        myLastError = why;
        return false;
    }
    QString output;
    if (!RunScript({QStringLiteral("up"), myName}, &output)) {
        // Set before Down, which returns early while both the namespace and the error are empty;
        // this way a half-built network is removed too.
        myLastError = output;
        Down();
        return false;
    }
    // The script's last line is the namespace; lines before it may be messages. RunScript has
    // trimmed the output, as a closing line break would make this section empty.
    myScanNamespace = output.section(QLatin1Char('\n'), -1);
    return true;
}

void TestNetwork::Down()
{
    if (myScanNamespace.isEmpty() && myLastError.isEmpty())
        return;
    QString ignored;
    RunScript({QStringLiteral("down"), myName}, &ignored);
    myScanNamespace.clear();
}

QStringList TestNetwork::InScanNamespace() const
{
    return {IpTool(), QStringLiteral("netns"), QStringLiteral("exec"), myScanNamespace};
}
