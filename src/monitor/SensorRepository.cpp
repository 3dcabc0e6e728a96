/*
 * Carries the engine's sensor list from one run to the next. Load fills the engine from the file,
 * and only then has each reported change ask the writer for a write, which ends in WriteNow. A
 * write copies the list under the engine's lock, splits every sensor into a file record and a
 * secret item, and then works in a fixed order: items, file, removal of items no longer named. The
 * map of items and the list of forgotten ids carry over from write to write, so an unchanged
 * secret is not stored again and a failed removal is retried.
 */
#include "monitor/SensorRepository.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "framework/base/Clock.h"
#include "framework/base/Credentials.h"
#include "framework/base/ProgramFolders.h"
#include "framework/base/UserInterface.h"
#include "framework/store/SecretServiceStore.h"
#include "monitor/EngineLock.h"
#include "monitor/QFServerManager.h"
#include "monitor/SensorProperty.h"

namespace {

const QString kNotRead =
    QStringLiteral("Norvane could not read its sensor list (%1): %2.\n\nThe file was set aside as \"%3\", "
                   "and Norvane starts with no sensors.");
const QString kNotReadNotSetAside = QStringLiteral(
    "Norvane could not read its sensor list (%1): %2.\n\nThe file could not be set aside (%3), so it is left "
    "as it is, and the sensors of this session are not kept.");
const QString kNotSaved = QStringLiteral(
    "Norvane could not save its sensor list (%1): %2. Further failures are not shown until the list is saved "
    "again.");
const QString kSecretsNotKept = QStringLiteral(
    "The user names and passwords of the sensors could not be kept in the desktop's secret store: %1. They are "
    "not saved, and the sensors lose them when Norvane quits.");
const QString kSecretsNotRead = QStringLiteral(
    "The user names and passwords of the sensors could not be read from the desktop's secret store: %1. The "
    "sensors start without them.");

// Where a file that could not be read goes: beside it, named for the time.
const QString kSetAsideName = QStringLiteral("Repository-unreadable-%1%2.nvrp");
const QString kSetAsideDate = QStringLiteral("yyyy-MM-dd-HHmmss");
// Put before an item's id to form its key in the secret store; the file's record holds the bare
// id.
const QString kItemKeyStart = QStringLiteral("repository/");

// Address properties, whose credentials stay out of the file.
bool IsAddress(qint32 number)
{
    return number == SensorProperty::Address || number == SensorProperty::URL;
}

}  // namespace

QString SensorRepository::DefaultPath()
{
    return ProgramFolders::DataFolder() + QLatin1Char('/') + RepositoryFile::kFileName;
}

// The writer's callback uses the other members. The header declares myWriter last, so it is built
// after them and destroyed before them; keep it last.
SensorRepository::SensorRepository(QFServerManager& engine, SecretStore* secrets, const QString& path)
    : myEngine(engine), mySecrets(secrets), myPath(path), myWriter([this] { WriteNow(); })
{
    if (!mySecrets) {
        myOwnSecrets = std::make_unique<SecretServiceStore>();
        mySecrets = myOwnSecrets.get();
    }
}

// The observer captures this, so it has to go before the object does. It goes before the writer
// ends, so that no later change asks an ending writer for another write.
SensorRepository::~SensorRepository()
{
    myEngine.SetSettingsObserver(nullptr);
    myWriter.Finish(-1);
}

QString SensorRepository::ItemKey(const QString& id)
{
    return kItemKeyStart + id;
}

// ---- Start ------------------------------------------------------------------

void SensorRepository::Load()
{
    const RepositoryFile::ReadResult read = RepositoryFile::Read(myPath);
    // Decides whether this session may write the file. A missing file allows it at once, a file
    // that was read allows it after its sensors are loaded, and an unreadable one only if SetAside
    // could move it away.
    switch (read.outcome) {
    case RepositoryFile::ReadResult::Outcome::Missing:
        myEnabled = true;
        break;
    case RepositoryFile::ReadResult::Outcome::Unreadable:
        SetAside(read.reason);
        break;
    case RepositoryFile::ReadResult::Outcome::Read:
        for (const RepositoryFile::Record& record : read.records) {
            QFServerDefintionRef sensor = QFServerDefintion::Create();
            for (const auto& [number, text] : record.settings)
                sensor->SetProperty(number, text);
            // Runs after the settings are in place, because the address check in RestoreSecrets
            // compares with them, and before AddServer, so the engine receives the sensor with its
            // secrets.
            if (!record.secretId.isEmpty())
                RestoreSecrets(sensor, record);
            myEngine.AddServer(sensor);
        }
        // A refusal met while loading ends with the load; the next write asks the store afresh.
        mySecretsRefusedNow = false;
        myEnabled = true;
        break;
    }
    // Reached when the unreadable file could not be moved: without observer or writer, nothing
    // replaces it.
    if (!myEnabled)
        return;
    // Installed after the loop, so that the AddServer calls above do not ask for writes of a
    // half-loaded list.
    myEngine.SetSettingsObserver([this] { myWriter.Request(); });
    myWriter.Start();
}

// Brings back one sensor's secrets and notes in myItems what the store holds for it. Without that
// entry the next write would take the sensor as having no item, and would give its secrets a new
// id.
void SensorRepository::RestoreSecrets(const QFServerDefintionRef& sensor, const RepositoryFile::Record& record)
{
    SecretItem item;
    item.sensor = sensor;
    item.id = record.secretId;
    QString error;
    // One refusal stands for the rest: a store that hangs would otherwise
    // cost its time-out once for every sensor.
    const SecretStore::Result result = mySecretsRefusedNow ? SecretStore::Result::Unavailable
                                                           : mySecrets->Read(ItemKey(item.id), item.text, error);
    if (result == SecretStore::Result::Unavailable) {
        mySecretsRefusedNow = true;
        // After the first refusal error is empty here, but that text is not shown: the first call
        // has already told the user.
        TellSecretsUnavailable(kSecretsNotRead, error);
        item.text.clear();
        item.unread = true;
        myItems[sensor.get()] = item;
        return;
    }
    // No entry is made, so the next write drops this id from the record, or picks a new one if the
    // sensor has secrets by then.
    if (result == SecretStore::Result::NotFound)
        return;
    const std::optional<RepositoryFile::Texts> secrets = RepositoryFile::DecodeSecrets(item.text);
    if (!secrets) {
        // Not a form we write: the next write replaces it, or removes it.
        myItems[sensor.get()] = item;
        return;
    }
    for (const auto& [number, text] : *secrets) {
        // An address with its credentials goes back only where the file
        // still holds that address without them.
        if (IsAddress(number) && Credentials::Strip(text) != sensor->GetProperty(number))
            continue;
        // Numbers that are not addresses come back without a check, since the file holds nothing
        // to compare them with.
        sensor->SetProperty(number, text);
    }
    myItems[sensor.get()] = item;
}

// Moves the unreadable file away so that a new one can be written at its path. Only a successful
// rename sets myEnabled; after a failed one the session runs without saving.
void SensorRepository::SetAside(const QString& reason)
{
    const QFileInfo file(myPath);
    const QString date = Clock::Now().toString(kSetAsideDate);
    QString target;
    for (int attempt = 1;; ++attempt) {
        // The first try has no suffix; a second file set aside within the same second gets "-2"
        // before the extension, a third "-3".
        const QString suffix = attempt == 1 ? QString() : QStringLiteral("-%1").arg(attempt);
        target = file.dir().filePath(kSetAsideName.arg(date, suffix));
        // exists() follows links and answers false for one whose target is gone, so links are
        // tested separately; rename would replace such a link.
        if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink())
            break;
    }
    // A plain rename: the file (or whatever stands there) is kept whole.
    if (std::rename(QFile::encodeName(myPath).constData(), QFile::encodeName(target).constData()) != 0) {
        const QString error = QString::fromLocal8Bit(std::strerror(errno));
        Ui::MsgBox(kNotReadNotSetAside.arg(myPath, reason, error));
        return;
    }
    mySetAsidePath = target;
    myEnabled = true;
    Ui::MsgBox(kNotRead.arg(myPath, reason, QFileInfo(target).fileName()));
}

// ---- Writing ----------------------------------------------------------------

bool SensorRepository::Finish(int milliseconds)
{
    myEngine.SetSettingsObserver(nullptr);
    return myWriter.Finish(milliseconds);
}

// Copies each sensor's texts while the engine's lock is held. The slow work, secret store and
// file, then runs on the copies without holding up the engine. Each entry also holds a reference,
// so the sensors outlive their removal from the engine during the write.
std::vector<SensorRepository::Taken> SensorRepository::TakeList() const
{
    // Every property the file or the secret store keeps, each once.
    static const QList<qint32> kept = [] {
        QList<qint32> numbers = RepositoryFile::SettingsProperties();
        for (qint32 number : RepositoryFile::SecretBearingProperties()) {
            // An address property can stand in both lists, and RecordOf expects each number once.
            if (!numbers.contains(number))
                numbers.append(number);
        }
        return numbers;
    }();
    // One hold for the whole list, a few short copies a sensor.
    std::vector<Taken> list;
    QMutexLocker locker(&EngineLock());
    const QFServerManager::ServerList& servers = myEngine.GetServerList();
    list.reserve(servers.size());
    for (const QFServerDefintionRef& sensor : servers)
        list.push_back(Taken{sensor, sensor->GetProperties(kept)});
    return list;
}

// Splits one sensor's texts between file and secret store. An address with credentials goes to
// both: stripped into the record, whole into the secrets. One without credentials goes to the file
// alone, and an empty password goes nowhere.
RepositoryFile::Record SensorRepository::RecordOf(const Taken& taken)
{
    RepositoryFile::Record record;
    RepositoryFile::Texts secrets;
    for (const auto& [number, text] : taken.texts) {
        const bool address = IsAddress(number);
        if (RepositoryFile::SettingsProperties().contains(number))
            record.settings.append({number, address ? Credentials::Strip(text) : text});
        if (!RepositoryFile::SecretBearingProperties().contains(number))
            continue;
        // An address is a secret only when it carries credentials.
        if (address ? Credentials::Strip(text) != text : !text.isEmpty())
            secrets.append({number, text});
    }
    record.secretId = KeepSecrets(taken.sensor, secrets);
    return record;
}

// Brings the sensor's item in line with its present secrets and answers the id for the record. An
// empty answer means that the record names no item.
QString SensorRepository::KeepSecrets(const QFServerDefintionRef& sensor, const RepositoryFile::Texts& secrets)
{
    auto found = myItems.find(sensor.get());
    // An item of a sensor that is gone, whose address a new one now has.
    if (found != myItems.end() && found->second.sensor.lock() != sensor) {
        ForgetItem(sensor.get());
        found = myItems.end();
    }
    if (secrets.isEmpty()) {
        if (found == myItems.end())
            return QString();
        // The sensor has no secrets only because the store could not be read at start. Forgetting
        // the item here would delete secrets that are still stored.
        if (found->second.unread)
            return found->second.id;
        // The secrets were cleared during this session, so the item goes once the file stops
        // naming it.
        ForgetItem(sensor.get());
        return QString();
    }
    const QString text = RepositoryFile::EncodeSecrets(secrets);
    // Most writes come from other changes, so equal text saves a call to the store. An unread
    // item's text is unknown and does not count as equal.
    if (found != myItems.end() && !found->second.unread && found->second.text == text)
        return found->second.id;
    // The new item starts with empty text, by which ForgetItem can tell that it was never written.
    if (found == myItems.end())
        found = myItems.emplace(sensor.get(), SecretItem{sensor, RepositoryFile::NewSecretId(), QString(), false})
                    .first;
    QString error;
    if (!mySecretsRefusedNow &&
        mySecrets->Write(ItemKey(found->second.id), text, error) == SecretStore::Result::Ok) {
        found->second.text = text;
        found->second.unread = false;
        return found->second.id;
    }
    // Later sensors of this write skip the store. The next write clears the flag, finds no item
    // for this sensor and tries again under a new id.
    mySecretsRefusedNow = true;
    TellSecretsUnavailable(kSecretsNotKept, error);
    // What the item holds, if anything, is no longer this sensor's.
    ForgetItem(sensor.get());
    return QString();
}

// Only queues the id; the store is not touched until the file is written. The pointer serves as a
// map key and is not dereferenced, so it may belong to a sensor already destroyed.
void SensorRepository::ForgetItem(const QFServerDefintion* sensor)
{
    auto found = myItems.find(sensor);
    if (found == myItems.end())
        return;
    // An item never written holds nothing to remove.
    if (found->second.unread || !found->second.text.isEmpty())
        myForgottenIds.append(found->second.id);
    myItems.erase(found);
}

void SensorRepository::RemoveForgottenItems()
{
    QStringList kept;
    for (const QString& id : std::as_const(myForgottenIds)) {
        QString error;
        // An item the store does not find counts as removed; only an unavailable store keeps the
        // id queued. After a refusal earlier in the write, no id is tried and all stay.
        if (mySecretsRefusedNow || mySecrets->Remove(ItemKey(id), error) == SecretStore::Result::Unavailable) {
            // Tried again after a later write.
            mySecretsRefusedNow = true;
            kept.append(id);
        }
    }
    myForgottenIds = kept;
}

bool SensorRepository::WriteNow()
{
    std::lock_guard<std::mutex> guard(myWriteMutex);
    if (!myEnabled)
        return false;
    mySecretsRefusedNow = false;
    const std::vector<Taken> list = TakeList();

    // Sensors no longer listed give up their items.
    std::unordered_map<const QFServerDefintion*, bool> listed;
    for (const Taken& taken : list)
        listed[taken.sensor.get()] = true;
    // Collected first and forgotten afterwards, because ForgetItem erases from the map this loop
    // walks.
    std::vector<const QFServerDefintion*> gone;
    for (const auto& [sensor, item] : myItems) {
        if (!listed.count(sensor))
            gone.push_back(sensor);
    }
    for (const QFServerDefintion* sensor : gone)
        ForgetItem(sensor);

    // Items are written before the file that names them, and removed only
    // after a file that no longer does.
    std::vector<RepositoryFile::Record> records;
    records.reserve(list.size());
    for (const Taken& taken : list)
        records.push_back(RecordOf(taken));
    QString error;
    // On failure the forgotten ids stay queued, since the file on disk may still name their items.
    if (!RepositoryFile::Write(myPath, records, error)) {
        // One message per run of failures; the next successful write arms it again.
        if (!mySaveFailureShown) {
            mySaveFailureShown = true;
            Ui::MsgBox(kNotSaved.arg(myPath, error));
        }
        return false;
    }
    mySaveFailureShown = false;
    RemoveForgottenItems();
    return true;
}

// One message a session covers both reading and writing, whichever is refused first.
void SensorRepository::TellSecretsUnavailable(const QString& text, const QString& error)
{
    if (mySecretsTold)
        return;
    mySecretsTold = true;
    Ui::MsgBox(text.arg(error));
}
