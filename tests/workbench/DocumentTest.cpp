// The workbench document: File > Save writes every element and every sensor
// as a property list, read back here by Debian's own Python reader; a failed
// write leaves the old file whole; the sensors' records agree with the
// repository file's.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <csignal>
#include <sys/resource.h>

#include "board/ModalScript.h"
#include "WorkbenchFixture.h"
#include "monitor/SensorRepository.h"
#include "support/MemorySecretStore.h"

namespace {

using V = QFVisualObject;

// Reads a property list with the system's Python and answers it as JSON,
// every string that is Base64 of a sensor property decoded.
const char* const kReader = R"(
import base64, json, plistlib, sys
with open(sys.argv[1], 'rb') as f:
    root = plistlib.load(f)
def sensors(d):
    return {k: {p: base64.b64decode(v).decode('utf-8') if isinstance(v, str) and p != 'secret' else v
                for p, v in r.items()} for k, r in d.get('sensors', {}).items()}
out = {'keys': sorted(root.keys()), 'sensors': sensors(root)}
if 'visuals' in root:
    out['visuals'] = {k: {p: v for p, v in r.items()} for k, r in root['visuals'].items()}
print(json.dumps(out))
)";

QJsonObject ReadWithPython(const QString& path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kReader), path});
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

class Document : public WorkbenchFixture {
protected:
    QString PathOf(const QString& name) const { return QDir(myHome.Root()).filePath(name); }
};

TEST_F(Document, PythonReadsElementsReferencesAndSensorsWithoutSecrets)
{
    const QFServerDefintionRef web = AddSensor("web", SensorKind::HTTPPing, "http://127.0.0.1/");
    web->SetProperty(SensorProperty::URL, "http://alice:s3cret@127.0.0.1:8080/status");
    web->SetProperty(SensorProperty::UserId, "alice");
    web->SetProperty(SensorProperty::Password, "s3cret");
    const QFServerDefintionRef tcp = AddSensor("tcp");
    const QFServerDefintionRef orphan = QFServerDefintion::Create();  // its editor was cancelled

    const QFVisualObjectRef a = Add(V::kTypeSensor, 10, 20, 48, 48, tcp);
    a->myShowName = false;
    a->myShowHistogram = true;
    a->myColor = Qt::red;
    Add(V::kTypeSensor, 100, 20, 48, 48, tcp);     // the same sensor twice
    Add(V::kTypeSensor, 200, 20, 48, 48, orphan);  // not in the live list
    Add(V::kTypeText, 5, 6, 70, 80)->myText = "not kept";
    Connect(0, 1);
    myWindow->myAuthorName = "never written";

    const QString path = PathOf("Project.nvan");
    myWindow->SaveToFile(path);
    EXPECT_TRUE(myUi.Messages().isEmpty());
    const QJsonObject root = ReadWithPython(path);
    EXPECT_EQ(root["keys"].toArray(), (QJsonArray{"sensors", "visuals"}));

    const QJsonObject visuals = root["visuals"].toObject();
    ASSERT_EQ(visuals.size(), 5);
    const QStringList keys = {"kType", "myColor", "myHeight", "myIconIndex", "myIndex1", "myIndex2", "myLineWidth",
                              "myShowDetails", "myType", "myWidth", "myXCoordinate", "myYCoordinate", "myShowName",
                              "myShowHistogram", "=refVisual="};
    for (const QString& k : visuals.keys()) {
        const QJsonObject e = visuals[k].toObject();
        QStringList present = e.keys();
        present.sort();
        QStringList wanted = keys;
        wanted.sort();
        EXPECT_EQ(present, wanted) << k.toStdString();
        EXPECT_EQ(e["kType"], "visual");
        EXPECT_EQ(e["myColor"], false);
    }
    const QJsonObject first = visuals["0"].toObject();
    EXPECT_EQ(first["=refVisual="], 1);
    EXPECT_EQ(first["myShowName"], false);
    EXPECT_EQ(first["myShowHistogram"], true);
    EXPECT_EQ(first["myXCoordinate"], 10);
    EXPECT_EQ(visuals["1"].toObject()["=refVisual="], 1);
    EXPECT_EQ(visuals["2"].toObject()["=refVisual="], -1);
    EXPECT_EQ(visuals["3"].toObject()["=refVisual="], -1);
    const QJsonObject line = visuals["4"].toObject();
    EXPECT_EQ(line["myIndex1"], 0);
    EXPECT_EQ(line["myIndex2"], 1);
    EXPECT_EQ(line["myWidth"], -1);
    EXPECT_EQ(line["myHeight"], -1);

    const QJsonObject sensors = root["sensors"].toObject();
    ASSERT_EQ(sensors.size(), 2);
    const QJsonObject webRecord = sensors["0"].toObject();
    EXPECT_EQ(webRecord["kType"], "sensor");
    EXPECT_EQ(webRecord["1"], "web");
    EXPECT_EQ(webRecord["52"], "http://127.0.0.1:8080/status");
    EXPECT_FALSE(webRecord.contains("50"));
    EXPECT_FALSE(webRecord.contains("51"));
    EXPECT_EQ(sensors["1"].toObject()["1"], "tcp");
    const QByteArray text = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    for (const char* secret : {"alice", "s3cret", "never written", "not kept"})
        EXPECT_FALSE(text.contains(secret)) << secret;
}

TEST_F(Document, AnEmptyWorkbenchAndAnEmptyListGiveEmptyDicts)
{
    const QString path = PathOf("empty.nvan");
    myWindow->SaveToFile(path);
    const QJsonObject root = ReadWithPython(path);
    EXPECT_TRUE(root["visuals"].toObject().isEmpty());
    EXPECT_TRUE(root["sensors"].toObject().isEmpty());
    myWindow->SaveToFile(QString());
    EXPECT_EQ(myUi.Beeps(), 1);
}

TEST_F(Document, AFailedWriteSaysSoAndLeavesTheOldFileWhole)
{
    const QString path = PathOf("Project.nvan");
    myWindow->SaveToFile(path);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray before = saved.readAll();
    saved.close();
    for (int i = 0; i < 200; ++i)
        Add(V::kTypeRectangle, i, i, 10, 10);

    // A disk that fills up: no file may grow past the old one's size.
    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = original;
    small.rlim_cur = static_cast<rlim_t>(before.size());
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    myWindow->SaveToFile(path);
    setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(myUi.Messages(), QStringList{"Could not save to file."});
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), before);
    EXPECT_EQ(QDir(myHome.Root()).entryList({"*.nvan*"}, QDir::Files), QStringList{"Project.nvan"});

    // A folder that does not exist.
    myWindow->SaveToFile(PathOf("missing/Project.nvan"));
    EXPECT_EQ(myUi.Messages().size(), 2);
}

TEST_F(Document, FileSaveAsksForTheFileUnderItsProposedName)
{
    Add(V::kTypeRectangle, 1, 2, 30, 40);
    const QString chosen = PathOf("Chosen.nvan");
    ModalScript script;
    script.ThenOn<QFileDialog>([&chosen](QFileDialog* dialog) {
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        dialog->selectFile(chosen);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    myWindow->InvokeMenuHandler("FileSave");
    EXPECT_TRUE(script.AllRun());
    EXPECT_EQ(ReadWithPython(chosen)["visuals"].toObject().size(), 1);

    ModalScript cancel;
    cancel.ThenOn<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    myWindow->InvokeMenuHandler("FileSave");
    EXPECT_TRUE(cancel.AllRun());
    EXPECT_EQ(QDir(myHome.Root()).entryList({"*.nvan"}, QDir::Files), QStringList{"Chosen.nvan"});
    EXPECT_TRUE(myUi.Messages().isEmpty());
}

TEST_F(Document, TheSensorsAgreeWithTheRepositoryOnEverySetting)
{
    const QFServerDefintionRef web = AddSensor("web", SensorKind::HTTPPing, "http://127.0.0.1/");
    web->SetProperty(SensorProperty::URL, "http://bob:pw@127.0.0.1:8080/x");
    web->SetProperty(SensorProperty::UserId, "bob");
    web->SetProperty(SensorProperty::Password, "pw");
    const QFServerDefintionRef apache = AddSensor("apache", SensorKind::Apache, "http://carol:pw@127.0.0.1/");
    const QFServerDefintionRef tcp = AddSensor("tcp");
    tcp->SetProperty(SensorProperty::Port, "8080");
    const QFServerDefintionRef generic = AddSensor("generic", SensorKind::Generic, "x");
    generic->SetProperty(SensorProperty::URL, "http://127.0.0.1/s.php");
    generic->SetProperty(SensorProperty::Feature, "cpu : CPU load");
    generic->SetProperty(SensorProperty::ExpectedValue, "1");
    // Measured values the repository does not keep.
    tcp->SetProperty(SensorProperty::Status, "up");
    tcp->SetProperty(SensorProperty::Latency, "3");

    MemorySecretStore secrets;
    const QString repositoryPath = PathOf("Repository.nvrp");
    {
        SensorRepository repository(*myEngine, &secrets, repositoryPath);
        repository.Load();
        ASSERT_TRUE(repository.WriteNow());
        repository.Finish(5000);
    }
    const QString documentPath = PathOf("Project.nvan");
    myWindow->SaveToFile(documentPath);

    const QJsonObject kept = ReadWithPython(repositoryPath)["sensors"].toObject();
    const QJsonObject saved = ReadWithPython(documentPath)["sensors"].toObject();
    ASSERT_EQ(kept.size(), 4);
    ASSERT_EQ(saved.size(), 4);
    for (const QString& position : kept.keys()) {
        const QJsonObject settings = kept[position].toObject();
        const QJsonObject record = saved[position].toObject();
        for (const QString& property : settings.keys()) {
            if (property == "secret")
                continue;
            EXPECT_EQ(record[property], settings[property]) << position.toStdString() << "/" << property.toStdString();
        }
    }
}

}  // namespace
