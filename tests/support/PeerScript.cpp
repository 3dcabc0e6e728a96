/*
 * Runs a bash script as a child process with a bound on each wait, and turns a failed start, a
 * timeout or a bad exit into false.
 */
#include "support/PeerScript.h"

#include <QFileInfo>
#include <QProcess>

namespace PeerScript {

bool Run(const QString& script, const QStringList& arguments, int milliseconds, QString* output,
         const QByteArray& input, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("/bin/bash"), QStringList{script} + arguments);
    if (!process.waitForStarted(milliseconds)) {
        *output = QStringLiteral("cannot run ") + script;
        return false;
    }
    process.write(input);
    // A script that reads to the end of its input would otherwise wait until it is killed.
    process.closeWriteChannel();
    if (!process.waitForFinished(milliseconds)) {
        process.kill();
        // Reaps the killed child before process is destroyed.
        process.waitForFinished(5000);
        *output = QFileInfo(script).fileName() + QStringLiteral(" did not finish in time");
        return false;
    }
    *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}  // namespace PeerScript
