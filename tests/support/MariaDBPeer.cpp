/*
 * Drives a database server through a shell script with the commands start, stop and sql, all
 * naming the same "server" folder inside a temporary directory. Start creates that directory and
 * picks a port, RunSQL needs a Start that succeeded, and Stop removes the directory. A failing
 * script's output is kept as the last error.
 */
#include "support/MariaDBPeer.h"

#include <QFile>
#include <QFileInfo>

#include "support/LoopbackSockets.h"
#include "support/PeerScript.h"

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
    return PeerScript::Run(kScript, arguments, kScriptMilliseconds, output, input);
}

bool MariaDBPeer::Start()
{
    if (myRunning)
        return true;
    // The build tree may belong to another user: then every server
    // initialises its own data.
    QStringList templateArgument;
    // The parent folder is tested, not the template itself, so the check does not need the
    // template to exist.
    if (QFileInfo(QFileInfo(kTemplate).absolutePath()).isWritable())
        templateArgument << kTemplate;
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        myDir = std::make_unique<QTemporaryDir>();
        if (!myDir->isValid()) {
            myLastError = QStringLiteral("no temporary folder");
            return false;
        }
        // Another program may take the port before the server binds it, so each attempt gets a new
        // port and a new folder.
        myPort = LoopbackSockets::FreePort();
        QString output;
        if (RunScript(QStringList{QStringLiteral("start"), myDir->filePath(QStringLiteral("server")),
                                  QString::number(myPort)} + templateArgument,
                      QByteArray(), &output)) {
            myRunning = true;
            return true;
        }
        // Kept before the clean-up, whose own output is dropped, so the last error tells why the
        // start failed.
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
    // Cleared even when the script failed, so a second Stop answers true and Start can begin anew.
    myRunning = false;
    myDir.reset();
    return stopped;
}

bool MariaDBPeer::RunSQL(const QString& sql)
{
    QString output;
    // The USE line comes first, so that table names without a database resolve in kDatabase.
    const QByteArray input = QStringLiteral("USE %1;\n").arg(kDatabase).toUtf8() + sql.toUtf8();
    if (!RunScript({QStringLiteral("sql"), myDir->filePath(QStringLiteral("server"))}, input, &output)) {
        myLastError = output;
        return false;
    }
    return true;
}
