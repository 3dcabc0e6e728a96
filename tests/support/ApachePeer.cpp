/*
 * Runs a shell script that starts and stops httpd, handing it a temporary folder and a port. Start
 * makes up to three attempts, each with a new folder and a freshly picked port; Stop passes the
 * same folder back to the script and then deletes it. Once myRunning is set, a second Start does
 * nothing, and Stop without it does nothing either.
 */
#include "support/ApachePeer.h"

#include <QFile>

#include "support/LoopbackSockets.h"
#include "support/PeerScript.h"

namespace {

const QString kScript = QStringLiteral(NORVANE_PEERS_DIR "/apache-peer.sh");
// The script bounds its own waits at 15 s; this bounds the script.
constexpr int kScriptMilliseconds = 40000;
// A port picked free may be taken before httpd binds it: try a few.
constexpr int kStartAttempts = 3;

}  // namespace

ApachePeer::~ApachePeer()
{
    Stop();
}

QString ApachePeer::BaseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(myPort);
}

QString ApachePeer::ErrorLog() const
{
    if (!myDir)
        return QString();
    QFile log(myDir->filePath(QStringLiteral("error.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

bool ApachePeer::RunScript(const QStringList& arguments, int milliseconds, QString* output)
{
    return PeerScript::Run(kScript, arguments, milliseconds, output);
}

bool ApachePeer::Start()
{
    if (myRunning)
        return true;
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        myDir = std::make_unique<QTemporaryDir>();
        if (!myDir->isValid()) {
            myLastError = QStringLiteral("no temporary folder");
            return false;
        }
        myPort = LoopbackSockets::FreePort();
        QString output;
        if (RunScript({QStringLiteral("start"), myDir->path(), QString::number(myPort)}, kScriptMilliseconds,
                      &output)) {
            myRunning = true;
            return true;
        }
        // The log is read now because the next attempt replaces myDir, which deletes this folder
        // and the log in it.
        myLastError = output + ErrorLog();
        QString ignored;
        // Clears up what a failed start may have left running. The output is dropped so that
        // myLastError keeps the reason for the failed start.
        RunScript({QStringLiteral("stop"), myDir->path()}, kScriptMilliseconds, &ignored);
    }
    myDir.reset();
    return false;
}

bool ApachePeer::Stop()
{
    if (!myRunning)
        return true;
    QString output;
    const bool stopped = RunScript({QStringLiteral("stop"), myDir->path()}, kScriptMilliseconds, &output);
    if (!stopped)
        myLastError = output;
    myRunning = false;
    myDir.reset();
    return stopped;
}
