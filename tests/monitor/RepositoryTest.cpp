// The repository: the live list's settings written to "Repository.nvrp"
// and read back into a new engine, the secrets kept in a secret store (an
// in-memory one here, so that it can be locked or switched off; the real
// Secret Service is used across processes in the application's tests),
// files that cannot be read, the writer's coalescing and a write that
// fails half way.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <chrono>
#include <csignal>
#include <thread>
#include <sys/resource.h>
#include <sys/stat.h>

#include "EngineTestSupport.h"
#include "core/XMLDictionary.h"
#include "framework/base/Credentials.h"
#include "monitor/EngineLock.h"
#include "monitor/RepositoryFile.h"
#include "monitor/SensorRepository.h"
#include "support/FixedClock.h"
#include "support/MemorySecretStore.h"

namespace {

using Settings = QMap<int, QString>;

// Every property a user sets, and the status, of each listed sensor.
QList<Settings> SettingsOf(QFServerManager& engine)
{
    static const QList<int> numbers = {SensorProperty::Name,     SensorProperty::Address, SensorProperty::Status,
                                       SensorProperty::Kind,     SensorProperty::Port,    SensorProperty::UserId,
                                       SensorProperty::Password, SensorProperty::URL,     SensorProperty::Feature,
                                       SensorProperty::ExpectedValue};
    QList<Settings> list;
    QMutexLocker locker(&EngineLock());
    for (const QFServerDefintionRef& sensor : engine.GetServerList()) {
        Settings settings;
        for (int number : numbers) {
            if (sensor->HasProperty(number))
                settings.insert(number, sensor->GetProperty(number));
        }
        list.append(settings);
    }
    return list;
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

const QString kApacheAddress = QStringLiteral("http://admin:apache-pw@127.0.0.1:8080");
const QString kHTTPURL = QStringLiteral("http://web:url-pw@127.0.0.1:8081/page");
const QString kUserId = QStringLiteral("realm-user");
const QString kPassword = QStringLiteral("realm-pw");
const QString kGenericPassword = QStringLiteral("generic-pw");

class RepositoryTest : public EngineTest {
protected:
    // The log store's first-start message is not the repository's.
    RepositoryTest() { ui.Clear(); }

    QString Path() const { return home.DataFolder() + QStringLiteral("/Repository.nvrp"); }

    // A repository for engine over the test's file and secret store.
    std::unique_ptr<SensorRepository> RepositoryFor(QFServerManager& e)
    {
        return std::make_unique<SensorRepository>(e, &secrets, Path());
    }

    // A second start: a new engine and repository on the same file and
    // store, the file read.
    void Restart()
    {
        againRepository.reset();
        againEngine = std::make_unique<QFServerManager>();
        againRepository = RepositoryFor(*againEngine);
        againRepository->Load();
    }

    // A sensor of every kind, with secrets and measurements, listed before
    // the repository runs (nothing is written for them until asked).
    void AddEveryKind()
    {
        auto apache = MakeSensor(SensorKind::Apache, QStringLiteral("Apache"),
                                 {{SensorProperty::Address, kApacheAddress}, {SensorProperty::Uptime, "100"}});
        auto http = MakeSensor(SensorKind::HTTPPing, QStringLiteral("Page"),
                               {{SensorProperty::URL, kHTTPURL},
                                {SensorProperty::UserId, kUserId},
                                {SensorProperty::Password, kPassword},
                                {SensorProperty::ReplyText, "OK"}});
        auto tcp = MakeSensor(SensorKind::TCPWatcher, QStringLiteral("Port"),
                              {{SensorProperty::Address, "127.0.0.1"},
                               {SensorProperty::Port, "8082"},
                               {SensorProperty::Latency, "3"}});
        auto generic = MakeSensor(SensorKind::Generic, QStringLiteral("Load \u00e9\u00e8 \u2603"),
                                  {{SensorProperty::URL, "http://127.0.0.1:8083/g.php"},
                                   {SensorProperty::Password, kGenericPassword},
                                   {SensorProperty::Feature, "cpu : CPU load"},
                                   {SensorProperty::ExpectedValue, "42"},
                                   {SensorProperty::GenericValue, "41"}});
        auto found = MakeSensor(SensorKind::Undefined, QStringLiteral("127.0.0.9"),
                                {{SensorProperty::Address, "127.0.0.9"}});
        for (const auto& sensor : {apache, http, tcp, generic, found}) {
            sensor->SetProperty(SensorProperty::Status, SensorStatus::Up);
            sensor->PushValue(QStringLiteral("7"));
            Add(sensor);
        }
        // A name long enough for several lines of Base64.
        tcp->SetProperty(SensorProperty::Name, QString(300, QLatin1Char('n')));
    }

    // The file's document.
    DictionaryRef Document() const
    {
        DictionaryRef document = Dictionary::Create();
        EXPECT_TRUE(XMLDictionary::LoadXML(document, Path()));
        return document;
    }
    DictionaryRef Record(int position) const
    {
        return ToDictionary(ToDictionary(Document()->Value(QStringLiteral("sensors")))->Value(QString::number(position)));
    }

    MemorySecretStore secrets;
    std::unique_ptr<SensorRepository> repository = RepositoryFor(*engine);
    std::unique_ptr<QFServerManager> againEngine;
    std::unique_ptr<SensorRepository> againRepository;
};

}  // namespace

TEST_F(RepositoryTest, ANewStartReadsTheSameSettingsAndSecretsAndNoMeasurements)
{
    AddEveryKind();
    repository->Load();
    ASSERT_TRUE(repository->WriteNow());
    QList<Settings> expected = SettingsOf(*engine);
    for (Settings& settings : expected)
        settings[SensorProperty::Status] = SensorStatus::New;

    Restart();

    EXPECT_EQ(SettingsOf(*againEngine), expected);
    QMutexLocker locker(&EngineLock());
    for (const QFServerDefintionRef& sensor : againEngine->GetServerList()) {
        for (int measured : {SensorProperty::Uptime, SensorProperty::ReplyText, SensorProperty::Latency,
                             SensorProperty::GenericValue, SensorProperty::CheckTime})
            EXPECT_FALSE(sensor->HasProperty(measured)) << measured;
        EXPECT_TRUE(sensor->GetHistory().isEmpty());
        EXPECT_FALSE(sensor->GetDownSinceDate());
    }
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(" / ").toStdString();
}

TEST_F(RepositoryTest, TheFileHoldsTheSavedFormOfTheSettingsAndNoSecret)
{
    AddEveryKind();
    repository->Load();
    ASSERT_TRUE(repository->WriteNow());

    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(Path()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    const QByteArray bytes = ReadBytes(Path());
    DictionaryRef document = Document();
    EXPECT_EQ(document->Value(QStringLiteral("kType")).toString(), QStringLiteral("repository"));
    DictionaryRef sensors = ToDictionary(document->Value(QStringLiteral("sensors")));
    ASSERT_TRUE(sensors);
    ASSERT_EQ(sensors->Count(), 5);

    const QStringList secretTexts = {kPassword, kUserId, kGenericPassword, "apache-pw", "url-pw", "admin:", "web:"};
    QMutexLocker locker(&EngineLock());
    for (int position = 0; position < 5; ++position) {
        DictionaryRef record = Record(position);
        ASSERT_TRUE(record) << position;
        const QFServerDefintionRef& sensor = engine->GetServerList()[position];
        DictionaryRef saved = sensor->GetDictionary();
        for (int i = 0; i < record->Count(); ++i) {
            const QString key = record->Key(i).toString();
            const QString value = record->ValueAt(i).toString();
            if (key == QLatin1String("secret")) {
                EXPECT_TRUE(RepositoryFile::IsSecretId(value));
                continue;
            }
            EXPECT_TRUE(key == QLatin1String("kType") || RepositoryFile::SettingsProperties().contains(key.toInt()))
                << key.toStdString();
            const QString text = QFServerDefintion::TextOfSavedForm(value);
            for (const QString& secret : secretTexts)
                EXPECT_FALSE(text.contains(secret)) << text.toStdString();
            // What a workbench document holds for the sensor, but for the
            // credentials of an address.
            const QString savedValue = saved->Value(key.toInt() ? Variant(key.toInt()) : Variant(key)).toString();
            const QString savedText = QFServerDefintion::TextOfSavedForm(savedValue);
            EXPECT_EQ(text, Credentials::Strip(savedText)) << key.toStdString();
            if (Credentials::Strip(savedText) == savedText) {
                EXPECT_EQ(value, savedValue) << key.toStdString();
            }
        }
        // Only the sensors with a secret name an item.
        EXPECT_EQ(record->HasKey(QStringLiteral("secret")), position <= 1 || position == 3) << position;
    }
    EXPECT_EQ(QFServerDefintion::TextOfSavedForm(Record(0)->Value(QStringLiteral("2")).toString()),
              QStringLiteral("http://127.0.0.1:8080"));
    EXPECT_EQ(secrets.items.size(), 3);
    EXPECT_FALSE(bytes.contains("pw"));
}

TEST_F(RepositoryTest, SecretsFollowEditsAndRemovals)
{
    AddEveryKind();
    repository->Load();
    ASSERT_TRUE(repository->WriteNow());
    ASSERT_EQ(secrets.items.size(), 3);
    const QString httpItem = QStringLiteral("repository/") + Record(1)->Value(QStringLiteral("secret")).toString();
    const QString itemBefore = secrets.items.value(httpItem);

    QFServerDefintionRef http;
    QFServerDefintionRef generic;
    {
        QMutexLocker locker(&EngineLock());
        http = engine->GetServerList()[1];
        generic = engine->GetServerList()[3];
    }
    http->SetProperty(SensorProperty::Password, QStringLiteral("new-pw"));
    generic->SetProperty(SensorProperty::Password, QString());
    ASSERT_TRUE(repository->WriteNow());
    EXPECT_NE(secrets.items.value(httpItem), itemBefore) << "a changed password is written again";
    EXPECT_EQ(secrets.items.size(), 2) << "a sensor without secrets keeps no item";
    EXPECT_FALSE(Record(3)->HasKey(QStringLiteral("secret")));

    ASSERT_TRUE(engine->RemoveServer(1));
    ASSERT_TRUE(repository->WriteNow());
    EXPECT_FALSE(secrets.items.contains(httpItem)) << "a removed sensor's item goes with it";
    EXPECT_EQ(secrets.items.size(), 1);

    Restart();
    const QList<Settings> list = SettingsOf(*againEngine);
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].value(SensorProperty::Address), kApacheAddress);
    EXPECT_EQ(list[2].value(SensorProperty::Password), QString());
}

TEST_F(RepositoryTest, WithoutASecretStoreSecretsAreNotKeptAndTheUserIsToldOnce)
{
    secrets.state = MemorySecretStore::State::Unreachable;
    AddEveryKind();
    repository->Load();
    ASSERT_TRUE(repository->WriteNow());
    ASSERT_TRUE(repository->WriteNow());

    ASSERT_EQ(ui.Messages().size(), 1) << ui.Messages().join(" / ").toStdString();
    EXPECT_TRUE(ui.Messages().first().contains(MemorySecretStore::kUnreachableReason));
    for (int position = 0; position < 5; ++position)
        EXPECT_FALSE(Record(position)->HasKey(QStringLiteral("secret")));
    EXPECT_FALSE(ReadBytes(Path()).contains("pw"));

    // Once it works again, the next write keeps them, without a word.
    secrets.state = MemorySecretStore::State::Working;
    ASSERT_TRUE(repository->WriteNow());
    EXPECT_EQ(secrets.items.size(), 3);
    EXPECT_EQ(ui.Messages().size(), 1);
    Restart();
    EXPECT_EQ(SettingsOf(*againEngine)[1].value(SensorProperty::URL), kHTTPURL);
}

TEST_F(RepositoryTest, ALockedStoreAtStartIsNeverTakenForAnEmptyOne)
{
    AddEveryKind();
    repository->Load();
    ASSERT_TRUE(repository->WriteNow());
    const auto held = secrets.items;

    secrets.state = MemorySecretStore::State::Locked;
    Restart();
    ASSERT_EQ(ui.Messages().size(), 1) << ui.Messages().join(" / ").toStdString();
    EXPECT_TRUE(ui.Messages().first().contains(MemorySecretStore::kLockedReason));
    const QList<Settings> started = SettingsOf(*againEngine);
    EXPECT_EQ(started[1].value(SensorProperty::URL), QStringLiteral("http://127.0.0.1:8081/page"));
    EXPECT_FALSE(started[1].contains(SensorProperty::Password));

    // Writes meanwhile keep the items and the records that name them.
    ASSERT_TRUE(againRepository->WriteNow());
    EXPECT_EQ(secrets.items, held);
    EXPECT_TRUE(Record(1)->HasKey(QStringLiteral("secret")));

    secrets.state = MemorySecretStore::State::Working;
    Restart();
    EXPECT_EQ(SettingsOf(*againEngine)[1].value(SensorProperty::Password), kPassword);
}

TEST_F(RepositoryTest, AMissingFileIsAnEmptyListAndNothingIsWrittenUntilAChange)
{
    repository->Load();
    EXPECT_TRUE(SettingsOf(*engine).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Path()));
    EXPECT_TRUE(ui.Messages().isEmpty());

    engine->AddServer(MakeSensor(SensorKind::TCPWatcher, QStringLiteral("Port")));
    ASSERT_TRUE(repository->Writer().WaitForWrites(1, 10000));
    Restart();
    ASSERT_EQ(SettingsOf(*againEngine).size(), 1);
}

TEST_F(RepositoryTest, EveryChangeThatGoesThroughTheEngineIsWritten)
{
    repository->Load();
    RepositoryWriter& writer = repository->Writer();
    auto sensor = MakeSensor(SensorKind::HTTPPing, QStringLiteral("Page"));
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"add", [&] { engine->AddServer(sensor); }},
        {"edit saved (AddServer of a listed sensor)",
         [&] {
             sensor->SetProperty(SensorProperty::Name, QStringLiteral("Renamed"));
             engine->AddServer(sensor);
         }},
        {"sample sensors", [&] { engine->CreateSampleSensors(); }},
        {"a change told in place",
         [&] {
             sensor->SetProperty(SensorProperty::URL, QStringLiteral("http://127.0.0.1:1/"));
             engine->NoteSettingsChanged();
         }},
        {"remove", [&] { engine->RemoveServer(0); }},
    };
    for (const auto& [name, change] : changes) {
        const qint64 before = writer.WritesCompleted();
        change();
        EXPECT_TRUE(writer.WaitForWrites(before + 1, 10000)) << name;
    }
    Restart();
    const QList<Settings> list = SettingsOf(*againEngine);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].value(SensorProperty::Kind), SensorKind::Apache);
}

TEST_F(RepositoryTest, BurstsAreCoalescedToAtMostTwoWritesASecond)
{
    repository->Load();
    RepositoryWriter& writer = repository->Writer();
    auto sensor = MakeSensor(SensorKind::Undefined, QStringLiteral("0"));
    engine->AddServer(sensor);
    ASSERT_TRUE(writer.WaitForWrites(1, 10000));

    // Changes for 1.2 s, one every 5 ms: at most one write per 500 ms
    // after the first, so four at the very most.
    const qint64 before = writer.WritesCompleted();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
    int count = 0;
    while (std::chrono::steady_clock::now() < end) {
        sensor->SetProperty(SensorProperty::Name, QString::number(++count));
        engine->AddServer(sensor);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(repository->Finish(10000));
    const qint64 writes = writer.WritesCompleted() - before;
    EXPECT_GE(writes, 2);
    EXPECT_LE(writes, 4 + 1) << "the last write of the end included";

    // The end's write holds the last change.
    Restart();
    EXPECT_EQ(SettingsOf(*againEngine).value(0).value(SensorProperty::Name), QString::number(count));
}

TEST_F(RepositoryTest, RecordsComeInTheOrderOfTheirPositionsAndOnlySensorsCount)
{
    auto record = [](const QString& name, const QString& kind) {
        return QStringLiteral("<dict><key>1</key><string>%1</string><key>kType</key><string>%2</string></dict>")
            .arg(QFServerDefintion::SavedFormText(name), QFServerDefintion::SavedFormText(kind));
    };
    const QString document =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                       "<key>kType</key><string>repository</string><key>sensors</key><dict>") +
        QStringLiteral("<key>10</key>") + record("ten", "sensor") +              //
        QStringLiteral("<key>2</key>") + record("two", "sensor") +               //
        QStringLiteral("<key>3</key>") + record("visual", "visual") +            // not a sensor
        QStringLiteral("<key>4</key><string>c2Vuc29y</string>") +                 // not a record
        QStringLiteral("<key>x</key>") + record("no position", "sensor") +       //
        QStringLiteral("<key>0</key>") + record("zero", "SENSOR") +              //
        QStringLiteral("<key>5</key><dict><key>1</key><string>bm8ga2luZA==</string></dict>") +
        QStringLiteral("</dict></dict></plist>");
    ASSERT_TRUE(WriteBytes(Path(), document.toUtf8()));
    repository->Load();

    QStringList names;
    for (const Settings& settings : SettingsOf(*engine))
        names << settings.value(SensorProperty::Name);
    EXPECT_EQ(names, (QStringList{"zero", "two", "ten"}));
    EXPECT_TRUE(ui.Messages().isEmpty());
}

// Files that are not a readable repository: each is set aside whole under a
// dated name, the user is told once with the file's name, and the list
// starts empty and is kept from then on.
struct UnreadableFile {
    const char* name;
    std::function<void(const QString& path)> make;
    const char* reason;
};

void PrintTo(const UnreadableFile& file, std::ostream* out)
{
    *out << file.name;
}

class UnreadableRepository : public RepositoryTest, public ::testing::WithParamInterface<UnreadableFile> {};

TEST_P(UnreadableRepository, IsSetAsideAndTheListStartsEmpty)
{
    FixedClock clock(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    // Something to cut short: a real repository of two sensors.
    AddEveryKind();
    repository->Load();
    ASSERT_TRUE(repository->WriteNow());
    repository.reset();
    GetParam().make(Path());
    const bool folder = QFileInfo(Path()).isDir();
    const QByteArray bytes = folder ? QByteArray() : ReadBytes(Path());

    Restart();
    ASSERT_EQ(ui.Messages().size(), 1) << ui.Messages().join(" / ").toStdString();
    const QString message = ui.Messages().first();
    EXPECT_TRUE(message.contains(Path())) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().reason))) << message.toStdString();
    const QString aside = home.DataFolder() + QStringLiteral("/Repository-unreadable-2026-03-04-050607.nvrp");
    EXPECT_EQ(againRepository->SetAsidePath(), aside);
    EXPECT_TRUE(message.contains(QFileInfo(aside).fileName()));
    if (!folder) {
        EXPECT_EQ(ReadBytes(aside), bytes) << "kept whole";
    }
    EXPECT_TRUE(SettingsOf(*againEngine).isEmpty());

    againEngine->AddServer(MakeSensor(SensorKind::TCPWatcher, QStringLiteral("New")));
    ASSERT_TRUE(againRepository->Finish(10000));
    EXPECT_EQ(RepositoryFile::Read(Path()).records.size(), 1u);

    // A second file set aside in the same second gets a name of its own.
    GetParam().make(Path());
    Restart();
    EXPECT_EQ(againRepository->SetAsidePath(),
              home.DataFolder() + QStringLiteral("/Repository-unreadable-2026-03-04-050607-2.nvrp"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableRepository,
    ::testing::Values(
        UnreadableFile{"Truncated",
                       [](const QString& path) {
                           QByteArray bytes = ReadBytes(path);
                           WriteBytes(path, bytes.left(bytes.size() / 2));
                       },
                       "damaged"},
        UnreadableFile{"EntityBomb",
                       [](const QString& path) {
                           WriteBytes(path,
                                      "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\">"
                                      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;"
                                      "&b;&b;&b;&b;&b;\">]><plist version=\"1.0\"><dict><key>kType</key><string>"
                                      "repository</string><key>sensors</key><dict><key>0</key><dict><key>1</key>"
                                      "<string>&c;</string></dict></dict></dict></plist>");
                       },
                       "entities"},
        UnreadableFile{"Over16MiB",
                       [](const QString& path) {
                           QByteArray bytes = ReadBytes(path);
                           bytes.insert(bytes.indexOf("<plist"), QByteArray(17 * 1024 * 1024, ' '));
                           WriteBytes(path, bytes);
                       },
                       "16 MiB"},
        UnreadableFile{"WorkbenchDocument",
                       [](const QString& path) {
                           WriteBytes(path,
                                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                      "<key>visuals</key><dict/><key>sensors</key><dict/></dict></plist>\n");
                       },
                       "workbench document"},
        UnreadableFile{"MarkedButAlsoAWorkbenchDocument",
                       [](const QString& path) {
                           WriteBytes(path,
                                      "<plist version=\"1.0\"><dict><key>kType</key><string>repository</string>"
                                      "<key>visuals</key><dict/><key>sensors</key><dict/></dict></plist>");
                       },
                       "workbench document"},
        UnreadableFile{"AnotherPropertyList",
                       [](const QString& path) {
                           WriteBytes(path, "<plist version=\"1.0\"><dict><key>sensors</key><dict/></dict></plist>");
                       },
                       "not a sensor list"},
        UnreadableFile{"MarkedWithoutSensors",
                       [](const QString& path) {
                           WriteBytes(path, "<plist version=\"1.0\"><dict><key>kType</key><string>repository</string>"
                                            "<key>sensors</key><string>none</string></dict></plist>");
                       },
                       "no sensor list"},
        UnreadableFile{"Empty", [](const QString& path) { WriteBytes(path, QByteArray()); }, "damaged"},
        UnreadableFile{"Folder",
                       [](const QString& path) {
                           QFile::remove(path);
                           QDir().mkpath(path + QStringLiteral("/inside"));
                       },
                       "folder"}),
    [](const ::testing::TestParamInfo<UnreadableFile>& info) { return std::string(info.param.name); });

TEST_F(RepositoryTest, AFileThatCannotBeSetAsideIsLeftAloneAndNeverWritten)
{
    // A file of the system's, which no rename may move.
    SensorRepository fixed(*engine, &secrets, QStringLiteral("/proc/self/status"));
    fixed.Load();
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages().first().contains(QStringLiteral("could not be set aside")));
    engine->AddServer(MakeSensor(SensorKind::TCPWatcher, QStringLiteral("Port")));
    EXPECT_FALSE(fixed.WriteNow());
    EXPECT_TRUE(fixed.Finish(1000));
}

TEST_F(RepositoryTest, AWriteThatFailsHalfWayKeepsTheOldFileAndIsReportedOnce)
{
    AddEveryKind();
    repository->Load();
    ASSERT_TRUE(repository->WriteNow());
    const QByteArray before = ReadBytes(Path());

    // Files may grow no larger than half of the list: the write stops half
    // way, as on a full disk (root included).
    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = original;
    small.rlim_cur = static_cast<rlim_t>(before.size() / 2);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool first = repository->WriteNow();
    const bool second = repository->WriteNow();
    setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(ReadBytes(Path()), before);
    ASSERT_EQ(ui.Messages().size(), 1) << ui.Messages().join(" / ").toStdString();
    EXPECT_TRUE(ui.Messages().first().contains(Path()));
    EXPECT_TRUE(ui.Messages().first().contains(QStringLiteral("Further failures are not shown")));
    const QStringList left = QDir(home.DataFolder()).entryList({QStringLiteral("Repository.nvrp*")}, QDir::Files);
    EXPECT_EQ(left, QStringList{"Repository.nvrp"}) << "no half-written file is left";

    // A write that works ends the silence.
    ASSERT_TRUE(repository->WriteNow());
    QFile::remove(Path());
    ASSERT_TRUE(QDir().mkpath(Path() + QStringLiteral("/x")));
    EXPECT_FALSE(repository->WriteNow());
    EXPECT_EQ(ui.Messages().size(), 2);
}
