#include "support/MariaDBPeer.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "support/LoopbackSockets.h"

namespace {

const QString kScript = QStringLiteral(NORVANE_PEERS_DIR "/mariadb-peer.sh");
// One initialised data folder for every server of the build's test runs.
const QString kTemplate = QStringLiteral(NORVANE_MARIADB_TEMPLATE);
const QString kServer = QStringLiteral("/usr/sbin/mariadbd");
const QString kInstall = QStringLiteral("/usr/bin/mariadb-install-db");
const QString kClient = QStringLiteral("/usr/bin/mariadb");
constexpr int kScriptMilliseconds = 90000;
constexpr int kStartAttempts = 3;

}  // namespace

MariaDBPeer::~MariaDBPeer()
{
    Stop();
}

QString MariaDBPeer::WhyUnavailable()
{
    for (const QString& program : {kServer, kInstall, kClient}) {
        if (!QFileInfo(program).isExecutable())
            return program + QStringLiteral(" is missing (Debian's mariadb-server)");
    }
    return QString();
}

bool MariaDBPeer::RunScript(const QStringList& arguments, const QByteArray& input, QString* output)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral("/bin/bash"), QStringList{kScript} + arguments);
    if (!script.waitForStarted(kScriptMilliseconds)) {
        *output = QStringLiteral("cannot run ") + kScript;
        return false;
    }
    script.write(input);
    script.closeWriteChannel();
    if (!script.waitForFinished(kScriptMilliseconds)) {
        script.kill();
        script.waitForFinished(5000);
        *output = QStringLiteral("mariadb-peer.sh did not finish in time");
        return false;
    }
    *output = QString::fromUtf8(script.readAll());
    return script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

bool MariaDBPeer::Start()
{
    if (myRunning)
        return true;
    // The build tree may belong to another user: then every server
    // initialises its own data.
    QStringList templateArgument;
    if (QFileInfo(QFileInfo(kTemplate).absolutePath()).isWritable())
        templateArgument << kTemplate;
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        myDir = std::make_unique<QTemporaryDir>();
        if (!myDir->isValid()) {
            myLastError = QStringLiteral("no temporary folder");
            return false;
        }
        myPort = LoopbackSockets::FreePort();
        QString output;
        if (RunScript(QStringList{QStringLiteral("start"), myDir->filePath(QStringLiteral("server")),
                                  QString::number(myPort)} + templateArgument,
                      QByteArray(), &output)) {
            myRunning = true;
            return true;
        }
        myLastError = output;
        QString ignored;
        RunScript({QStringLiteral("stop"), myDir->filePath(QStringLiteral("server"))}, QByteArray(), &ignored);
    }
    myDir.reset();
    return false;
}

bool MariaDBPeer::Stop()
{
    if (!myRunning)
        return true;
    QString output;
    const bool stopped =
        RunScript({QStringLiteral("stop"), myDir->filePath(QStringLiteral("server"))}, QByteArray(), &output);
    if (!stopped)
        myLastError = output;
    myRunning = false;
    myDir.reset();
    return stopped;
}

bool MariaDBPeer::RunSQL(const QString& sql)
{
    QString output;
    const QByteArray input = QStringLiteral("USE %1;\n").arg(kDatabase).toUtf8() + sql.toUtf8();
    if (!RunScript({QStringLiteral("sql"), myDir->filePath(QStringLiteral("server"))}, input, &output)) {
        myLastError = output;
        return false;
    }
    return true;
}
