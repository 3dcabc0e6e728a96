// A child process for the record-store tests: opens a store under rights or
// a session bus other than the test's own (a folder it may not write, no
// reachable secret store) and prints what the user would have seen as JSON.
// It never prints a password; it compares them and prints the verdict. In
// its last mode it writes log rows, commands and preferences until it is
// killed, naming each one on stdout once it is stored.
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <memory>
#include <thread>
#include <unistd.h>

#include "core/QFAppPreferences.h"
#include "framework/base/ProgramFolders.h"
#include "records/QFModelDB_Commands.h"
#include "records/QFModelDB_DBCenter.h"
#include "records/QFModelDB_Log.h"
#include "records/QFModelDB_Notify.h"
#include "framework/store/SecretServiceStore.h"
#include "support/PrivateKeyring.h"
#include "support/RecordingUserInterface.h"

namespace {

// Construction never touches the secret store; a store that refuses keeps
// the probe from ever reaching a real keyring by accident.
class NoSecretStore : public SecretStore {
public:
    Result Read(const QString&, QString&, QString& error) override { return Fail(error); }
    Result Write(const QString&, const QString&, QString& error) override { return Fail(error); }
    Result Remove(const QString&, QString& error) override { return Fail(error); }

private:
    Result Fail(QString& error)
    {
        error = QStringLiteral("no secret store in the probe");
        return Result::Unavailable;
    }
};

std::unique_ptr<QFModelDB> MakeStore(const QString& kind, SecretStore* secrets)
{
    if (kind == QLatin1String("log"))
        return std::make_unique<QFModelDB_Log>(nullptr);
    if (kind == QLatin1String("commands"))
        return std::make_unique<QFModelDB_Commands>(nullptr);
    if (kind == QLatin1String("notify"))
        return std::make_unique<QFModelDB_Notify>(nullptr);
    if (kind == QLatin1String("dbcenter"))
        return std::make_unique<QFModelDB_DBCenter>(nullptr, secrets);
    return nullptr;
}

QString EffectiveCapabilities()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("CapEff:"))
            return QString::fromLatin1(line.mid(7).trimmed());
    }
    return QString();
}

int Report(QJsonObject report, const RecordingUserInterface& ui)
{
    report.insert(QStringLiteral("events"), QJsonArray::fromStringList(ui.Events()));
    report.insert(QStringLiteral("quitCode"), ui.Quits() > 0 ? ui.LastQuitCode() : -1);
    report.insert(QStringLiteral("capEff"), EffectiveCapabilities());
    std::fputs(QJsonDocument(report).toJson(QJsonDocument::Compact).constData(), stdout);
    return 0;
}

// Opens the account store with the desktop's secret store out of reach and
// tries what a user would: read an account whose password an older version
// left in its column, and type a new password for another account.
int SecretsUnavailable(RecordingUserInterface& ui)
{
    QJsonObject report;
    const QString legacy = qEnvironmentVariable("NORVANE_PROBE_LEGACY");
    const QString typed = qEnvironmentVariable("NORVANE_PROBE_TYPED");
    QFModelDB_DBCenter store(nullptr);
    const QString table = QStringLiteral("dbaccounts");
    store.MoveFirst(table);
    QString legacyKey;
    QString freshKey;
    for (int row = 0; row < store.Count(table); ++row) {
        const QString title = store.GetDataForKey(QStringLiteral("dbaccounts.title"));
        if (title == QLatin1String("legacy"))
            legacyKey = store.GetKeyValue(table);
        if (title == QLatin1String("fresh"))
            freshKey = store.GetKeyValue(table);
        store.MoveNext(table);
    }
    store.MoveTo(table, legacyKey);
    report.insert(QStringLiteral("legacyReadMatches"), store.GetDataForKey(QStringLiteral("dbaccounts.password")) == legacy);
    // Typed one keystroke at a time: the user is told once.
    for (qsizetype length = 1; length <= typed.size(); ++length)
        store.SetDataForKey(QStringLiteral("dbaccounts.password"), freshKey, typed.left(length));
    store.MoveTo(table, freshKey);
    report.insert(QStringLiteral("freshReadsEmpty"), store.GetDataForKey(QStringLiteral("dbaccounts.password")).isEmpty());
    store.MoveTo(table, freshKey);
    store.DeleteSelectedRecord(table);
    store.MoveFirst(table);
    report.insert(QStringLiteral("countAfterDelete"), store.Count(table));
    QStringList events = ui.Events();
    bool leaked = false;
    for (const QString& event : events)
        leaked = leaked || (!legacy.isEmpty() && event.contains(legacy)) || (!typed.isEmpty() && event.contains(typed));
    report.insert(QStringLiteral("passwordShown"), leaked);
    return Report(report, ui);
}

// In a keyring of its own: makes two accounts, one with a password, and an
// item left under the rowid the next account would get; locks the keyring;
// then tries what a user would: type a password, delete the account, add
// one, clone one. Reports what the user saw and what the file and the
// keyring hold afterwards (a locked item reads as unavailable, a missing one
// as not found).
int LockedKeyring(RecordingUserInterface& ui)
{
    QJsonObject report;
    const QString table = QStringLiteral("dbaccounts");
    const QString password = QStringLiteral("dbaccounts.password");
    SecretServiceStore keyring;
    QFModelDB_DBCenter store(nullptr);
    ui.Clear();  // the file's creation message
    store.NewRecord(table);
    store.NewRecord(table);
    store.MoveFirst(table);
    const QString kept = store.GetKeyValue(table);
    store.MoveNext(table);
    const QString typedInto = store.GetKeyValue(table);
    store.SetDataForKey(password, kept, QStringLiteral("kept-Pa55"));
    const QString next = QString::number(typedInto.toLongLong() + 1);
    QString error;
    const bool stale = keyring.Write(store.SecretKeyFor(next.toLongLong()), QStringLiteral("stale-Pa55"), error) ==
                       SecretStore::Result::Ok;
    report.insert(QStringLiteral("prepared"), stale && ui.Events().isEmpty() && LockDefaultKeyring());
    ui.Clear();

    for (const QString& typed : {QStringLiteral("t"), QStringLiteral("ty"), QStringLiteral("typ")})
        store.SetDataForKey(password, typedInto, typed);
    store.MoveTo(table, kept);
    store.DeleteSelectedRecord(table);
    store.NewRecord(table);
    store.MoveTo(table, kept);
    store.CloneSelectedRecord(table);

    store.MoveFirst(table);
    report.insert(QStringLiteral("count"), store.Count(table));
    auto item = [&](const QString& key) {
        QString secret;
        switch (keyring.Read(store.SecretKeyFor(key.toLongLong()), secret, error)) {
        case SecretStore::Result::Ok: return QStringLiteral("readable");
        case SecretStore::Result::NotFound: return QStringLiteral("none");
        case SecretStore::Result::Unavailable: return QStringLiteral("locked");
        }
        return QString();
    };
    report.insert(QStringLiteral("keptItem"), item(kept));
    report.insert(QStringLiteral("typedItem"), item(typedInto));
    report.insert(QStringLiteral("staleItem"), item(next));
    return Report(report, ui);
}

// One line on stdout in a single write, so the reader sees whole lines
// even when two threads acknowledge at once and the process dies
// mid-stream.
void Acknowledge(const QByteArray& line)
{
    const QByteArray text = line + '\n';
    (void)!::write(STDOUT_FILENO, text.constData(), size_t(text.size()));
}

// The program's own writers, as a running program uses them: the polling
// thread appends log rows through its store while the event-loop thread
// saves settings and adds commands. Each write is acknowledged only after
// the call that stores it has returned. Runs until the process is killed.
int WriteUntilKilled(const QString& runName, const RecordingUserInterface& ui)
{
    // A refused write is named too, with what the user would have been told.
    auto refused = [&ui](const QByteArray& what) {
        Acknowledge("refused " + what + ": " + ui.Messages().value(ui.Messages().size() - 1).toUtf8());
    };
    QFAppPreferences preferences;
    QFModelDB_Log log(nullptr);
    QFModelDB_Commands commands(nullptr);
    if (!log.IsConnected() || !commands.IsConnected())
        return 3;
    Acknowledge("ready");
    std::thread logWriter([&log, &refused, runName] {
        for (qint64 row = 0;; ++row) {
            const QString title = QStringLiteral("row %1.%2").arg(runName).arg(row);
            if (log.AddLogMessage(QStringLiteral("probe"), title, QString(), QStringLiteral("Normal")))
                Acknowledge("log " + title.toUtf8());
            else
                refused("log " + title.toUtf8());
        }
    });
    for (qint64 i = 0;; ++i) {
        const QString number = QStringLiteral("%1.%2").arg(runName).arg(i);
        const QString key = QStringLiteral("key ") + number;
        preferences.SetProperty(key, QStringLiteral("value ") + number);
        Acknowledge("pref " + key.toUtf8());
        const QString name = QStringLiteral("command ") + number;
        DictionaryRef command = Dictionary::Create();
        command->SetValue(QStringLiteral("name"), name);
        command->SetValue(QStringLiteral("command"), QStringLiteral("echo ") + number);
        if (commands.NewRecordWithoutNotification(QStringLiteral("commands"), command))
            Acknowledge("cmd " + name.toUtf8());
        else
            refused(name.toUtf8());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Norvane"));
    RecordingUserInterface ui;
    const QStringList args = QCoreApplication::arguments().mid(1);
    const QString mode = args.value(0);
    NoSecretStore noSecrets;

    if (mode == QLatin1String("open")) {
        std::unique_ptr<QFModelDB> store = MakeStore(args.value(1), &noSecrets);
        if (!store)
            return 2;
        QJsonObject report;
        report.insert(QStringLiteral("connected"), store->IsConnected());
        report.insert(QStringLiteral("databaseFile"), store->DatabaseFile());
        return Report(report, ui);
    }
    if (mode == QLatin1String("create-direct")) {
        // The file is made while the folder can be written; then the folder
        // is locked and the creation procedure entered by itself.
        std::unique_ptr<QFModelDB> store = MakeStore(args.value(1), &noSecrets);
        if (!store || !store->IsConnected())
            return 3;
        const QString folder = ProgramFolders::DataFolder();
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        ui.Clear();
        store->CreateEmptyDatabase();
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return Report(QJsonObject(), ui);
    }
    if (mode == QLatin1String("secrets-unavailable"))
        return SecretsUnavailable(ui);
    if (mode == QLatin1String("locked-keyring"))
        return LockedKeyring(ui);
    if (mode == QLatin1String("write-until-killed"))
        return WriteUntilKilled(args.value(1), ui);
    return 2;
}
