#include "support/TestNetwork.h"

#include <QProcess>
#include <QStandardPaths>
#include <atomic>
#include <unistd.h>

namespace {

const QString kScript = QStringLiteral(NORVANE_PEERS_DIR "/netns-peer.sh");
constexpr int kScriptMilliseconds = 60000;
const QStringList kSystemFolders = {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin"),
                                    QStringLiteral("/bin")};

std::atomic<int> theNextNumber{1};

QString IpTool()
{
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("ip"));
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
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NORVANE_IP_BIN"), IpTool());
    script.setProcessEnvironment(environment);
    script.start(QStringLiteral("/bin/bash"), QStringList{kScript} + arguments);
    if (!script.waitForStarted(kScriptMilliseconds) || !script.waitForFinished(kScriptMilliseconds)) {
        script.kill();
        script.waitForFinished(5000);
        *output = QStringLiteral("netns-peer.sh did not finish in time");
        return false;
    }
    *output = QString::fromUtf8(script.readAll()).trimmed();
    return script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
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
        myLastError = output;
        Down();
        return false;
    }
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
