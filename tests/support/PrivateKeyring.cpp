/*
 * Asks the session bus about the Secret Service through dbus-send, and runs programs under the
 * private-session script. The queries all go through SessionCall and read its printed reply as
 * text, so they depend on dbus-send's output format. A call that fails gives no reply, which the
 * callers answer as false.
 */
#include "support/PrivateKeyring.h"

#include <QProcess>
#include <QRegularExpression>
#include <optional>

namespace {

// Runs dbus-send on the session bus; answers its output, or nothing when it
// failed.
std::optional<QString> SessionCall(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("dbus-send"), QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply")} +
                                                   arguments);
    // Also false at once when dbus-send could not be started, so a missing tool ends in the same
    // branch as a hung call.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(2000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

bool InPrivateSession()
{
    return qEnvironmentVariable("NORVANE_PRIVATE_SESSION") == QStringLiteral("1") &&
           qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
}

bool SecretServiceOnBus()
{
    // Asks the bus daemon who owns the name, which does not start the service.
    const std::optional<QString> reply =
        SessionCall({QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                     QStringLiteral("org.freedesktop.DBus.NameHasOwner"), QStringLiteral("string:org.freedesktop.secrets")});
    return reply && reply->contains(QStringLiteral("boolean true"));
}

bool LockDefaultKeyring()
{
    const QString service = QStringLiteral("--dest=org.freedesktop.secrets");
    const QString path = QStringLiteral("/org/freedesktop/secrets");
    const std::optional<QString> alias =
        SessionCall({service, path, QStringLiteral("org.freedesktop.Secret.Service.ReadAlias"), QStringLiteral("string:default")});
    if (!alias)
        return false;
    // Takes the path out of the quoted reply: object path
    // "/org/freedesktop/secrets/collection/login" gives that path. An alias that is not set comes
    // back as "/", which does not match.
    const QRegularExpressionMatch collection =
        QRegularExpression(QStringLiteral("object path \"(/org/freedesktop/secrets/collection/[^\"]+)\"")).match(*alias);
    if (!collection.hasMatch())
        return false;
    const std::optional<QString> locked =
        SessionCall({service, path, QStringLiteral("org.freedesktop.Secret.Service.Lock"),
                     QStringLiteral("array:objpath:") + collection.captured(1)});
    // Lock replies with the objects it locked. A collection that first needs a prompt is not among
    // them, so its path is missing and the answer is false.
    return locked && locked->contains(collection.captured(1));
}

SessionChild RunInOwnKeyringSession(const QString& program, const QStringList& arguments,
                                    QProcessEnvironment environment, int timeoutMs)
{
    SessionChild child;
    // Without the marker the script starts a session bus and keyring anew.
    environment.remove(QStringLiteral("NORVANE_PRIVATE_SESSION"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(NORVANE_PEERS_DIR "/with-private-session.sh"), QStringList{program} + arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
    } else {
        // Stays false after a timeout, a failed start or a crash, so look at finished before
        // trusting exitCode.
        child.finished = process.exitStatus() == QProcess::NormalExit;
    }
    child.exitCode = process.exitCode();
    // Read on every path, so a child that was killed still shows what it had written.
    child.standardOutput = QString::fromUtf8(process.readAllStandardOutput());
    child.standardError = QString::fromUtf8(process.readAllStandardError());
    return child;
}
