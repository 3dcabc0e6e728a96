// Writes and reads a repository of 1,000 sensors (every kind, settings as
// the editors leave them) and prints the times beside writing and reading
// the same bytes with plain file calls in the same run: write(2) alone, and
// write(2) with fsync and a rename, which is what any atomic save costs at
// least. The write is the repository writer's whole job (the list taken
// under the engine's lock, encoded, saved atomically); the read is the
// file parsed and decoded, and then the same with the sensors made and
// handed to a new engine, as a start does.
//
//   bench_repository [sensors] [rounds] [folder]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <thread>
#include <unistd.h>
#include <vector>

#include "BenchPeers.h"
#include "framework/base/UserInterface.h"
#include "framework/store/SecretStore.h"
#include "monitor/EngineLock.h"
#include "monitor/QFServerManager.h"
#include "monitor/RepositoryFile.h"
#include "monitor/SensorProperty.h"
#include "monitor/SensorRepository.h"

namespace {

// The sensors carry no secrets, so the store is never asked; the figure is
// the file's.
class NoSecrets : public SecretStore {
public:
    Result Read(const QString&, QString&, QString&) override { return Result::NotFound; }
    Result Write(const QString&, const QString&, QString&) override { return Result::Ok; }
    Result Remove(const QString&, QString&) override { return Result::NotFound; }
};

void AddSensors(QFServerManager& engine, int count)
{
    for (int i = 0; i < count; ++i) {
        QFServerDefintionRef sensor = QFServerDefintion::Create();
        const QString n = QString::number(i);
        switch (i % 4) {
        case 0:
            sensor->SetProperty(SensorProperty::Kind, SensorKind::Apache);
            sensor->SetProperty(SensorProperty::Address, QStringLiteral("http://10.0.%1.%2:8080").arg(i / 250).arg(i % 250));
            break;
        case 1:
            sensor->SetProperty(SensorProperty::Kind, SensorKind::HTTPPing);
            sensor->SetProperty(SensorProperty::URL, QStringLiteral("http://web%1.example.invalid/status/page.html").arg(n));
            break;
        case 2:
            sensor->SetProperty(SensorProperty::Kind, SensorKind::TCPWatcher);
            sensor->SetProperty(SensorProperty::Address, QStringLiteral("10.1.%1.%2").arg(i / 250).arg(i % 250));
            sensor->SetProperty(SensorProperty::Port, QStringLiteral("22"));
            break;
        default:
            sensor->SetProperty(SensorProperty::Kind, SensorKind::Generic);
            sensor->SetProperty(SensorProperty::URL, QStringLiteral("http://script%1.example.invalid/sensor.php").arg(n));
            sensor->SetProperty(SensorProperty::Feature, QStringLiteral("cpu : CPU load of the machine"));
            sensor->SetProperty(SensorProperty::ExpectedValue, QStringLiteral("42"));
            break;
        }
        sensor->SetProperty(SensorProperty::Name, QStringLiteral("Sensor number %1 of the machine room").arg(n));
        // A measurement or two, as a running list has them; they stay out.
        sensor->SetProperty(SensorProperty::Status, SensorStatus::Up);
        sensor->SetProperty(SensorProperty::CheckTime, QStringLiteral("1767225600"));
        engine.AddServer(sensor);
    }
}

// The median of rounds runs of step, in milliseconds.
double MedianMs(int rounds, const std::function<void()>& step)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return Bench::Percentile(times, 50);
}

bool PlainWrite(const QByteArray& path, const QByteArray& bytes, bool durable)
{
    const QByteArray target = durable ? path + ".new" : path;
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    if (durable)
        ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (durable)
        ok = ::rename(target.constData(), path.constData()) == 0 && ok;
    return ok;
}

QByteArray PlainRead(const QByteArray& path)
{
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0)
        return bytes;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, n);
    ::close(fd);
    return bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 21;
    QTemporaryDir temporary(argc > 3 ? QString::fromLocal8Bit(argv[3]) + QStringLiteral("/bench-XXXXXX")
                                     : QDir::tempPath() + QStringLiteral("/norvane-bench-XXXXXX"));
    if (!temporary.isValid()) {
        std::fprintf(stderr, "no folder for the files\n");
        return 1;
    }
    qputenv("NORVANE_HOME", temporary.filePath(QStringLiteral("data")).toLocal8Bit());
    Bench::QuietInterface ui;
    UserInterface::Install(&ui);
    NoSecrets secrets;
    const QString path = temporary.filePath(QStringLiteral("data/Repository.nvrp"));
    const QByteArray plainPath = QFile::encodeName(temporary.filePath(QStringLiteral("data/plain.nvrp")));

    QFServerManager engine;
    AddSensors(engine, count);
    ui.counting = true;
    SensorRepository repository(engine, &secrets, path);
    repository.Load();
    // Meanwhile another thread takes the engine's lock again and again, as
    // the board's paint and the polling thread do: the longest it waits is
    // the list's one hold.
    std::atomic<bool> writing{true};
    std::atomic<qint64> longestWaitNs{0};
    std::thread reader([&] {
        while (writing.load()) {
            QElapsedTimer wait;
            wait.start();
            { QMutexLocker locker(&EngineLock()); }
            longestWaitNs.store(std::max(longestWaitNs.load(), wait.nsecsElapsed()));
            std::this_thread::yield();
        }
    });
    bool written = true;
    const double writeMs = MedianMs(rounds, [&] { written = repository.WriteNow() && written; });
    writing.store(false);
    reader.join();
    const QByteArray bytes = PlainRead(QFile::encodeName(path));

    bool plainOk = true;
    const double plainWriteMs = MedianMs(rounds, [&] { plainOk = PlainWrite(plainPath, bytes, false) && plainOk; });
    const double durableWriteMs = MedianMs(rounds, [&] { plainOk = PlainWrite(plainPath, bytes, true) && plainOk; });
    qsizetype plainRead = 0;
    const double plainReadMs = MedianMs(rounds, [&] { plainRead = PlainRead(plainPath).size(); });

    size_t decoded = 0;
    const double parseMs = MedianMs(rounds, [&] { decoded = RepositoryFile::Read(path).records.size(); });
    size_t loaded = 0;
    std::vector<std::unique_ptr<QFServerManager>> engines;
    std::vector<std::unique_ptr<SensorRepository>> loaders;
    for (int i = 0; i < rounds; ++i) {
        engines.push_back(std::make_unique<QFServerManager>());
        loaders.push_back(std::make_unique<SensorRepository>(*engines.back(), &secrets, path));
    }
    int next = 0;
    const double loadMs = MedianMs(rounds, [&] {
        loaders[next]->Load();
        loaded = engines[next]->GetServerList().size();
        ++next;
    });
    // Nothing changed: their last writes are not part of the figure.
    loaders.clear();
    engines.clear();

    std::printf("repository of %d sensors: %lld bytes, median of %d rounds\n", count,
                static_cast<long long>(bytes.size()), rounds);
    std::printf("  write: repository %.3f ms   plain write(2) %.3f ms   write(2)+fsync+rename %.3f ms\n", writeMs,
                plainWriteMs, durableWriteMs);
    std::printf("         longest wait of another thread for the engine's lock meanwhile %.3f ms\n",
                static_cast<double>(longestWaitNs.load()) / 1e6);
    std::printf("  read:  repository file %.3f ms   into a new engine %.3f ms   plain read(2) %.3f ms\n", parseMs,
                loadMs, plainReadMs);
    const bool ok = written && plainOk && plainRead == bytes.size() && decoded == static_cast<size_t>(count) &&
                    loaded == static_cast<size_t>(count) && ui.messages == 0;
    if (!ok)
        std::fprintf(stderr, "something failed: written %d, plain %d, decoded %zu, loaded %zu, messages %d\n", written,
                     plainOk, decoded, loaded, ui.messages);
    UserInterface::Install(nullptr);
    return ok ? 0 : 1;
}
