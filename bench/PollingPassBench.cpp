// Times polling passes of the engine (DoRegularTask, as the thread runs
// it) over 1,000 TCP sensors of a loopback listener and over 200 simple HTTP
// sensors of a small loopback HTTP server, beside the same work done raw in
// the same run: 1,000 bare blocking connects, and 200 GETs through one
// reused libcurl handle (HTTP/1.0, a fresh connection each; the cheapest
// raw form, safe only against this well-behaved server, which is why the
// framework's socket takes a fresh handle per request instead). The first pass
// also writes one log row per sensor ("new" to "up"), so it is printed
// apart from the steady passes that follow. The framework's sockets alone
// are timed too, to show which share of the pass is theirs.
//
// The steady passes, raw loops and socket loops run in rounds, one of each
// per round in an order that rotates from round to round, so a change of
// the machine's load or of the kernel's connection tables during the run
// weighs on all three alike. Each round gives its own ratio of pass to raw
// loop; the figure that counts is the median of those ratios. Goal: the
// steady pass within 1.3x of the raw loop.
//
//   bench_polling_pass [tcp-sensors] [http-sensors] [rounds]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <curl/curl.h>

#include "BenchPeers.h"
#include "framework/base/Clock.h"
#include "framework/net/HTTPSocket.h"
#include "framework/net/TCPSocket.h"
#include "monitor/EngineLock.h"
#include "monitor/QFServerManager.h"

namespace {

double Median(std::vector<double> values)
{
    return Bench::Percentile(std::move(values), 50);
}

size_t Discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

struct Figures {
    double firstPass = 0;
    std::vector<double> steadyPasses;
    std::vector<double> rawLoops;
    std::vector<double> socketLoops;
    // Per round: steady pass / raw loop, and socket loop / raw loop.
    std::vector<double> passRatios;
    std::vector<double> socketRatios;
    int notUp = 0;
};

// Runs one first pass, then the rounds of a steady pass, a raw loop and a
// loop of the framework's socket alone.
template <typename RawLoop, typename SocketLoop>
Figures Measure(QFServerManager& engine, const std::vector<QFServerDefintionRef>& sensors, int rounds,
                RawLoop rawLoop, SocketLoop socketLoop)
{
    Figures figures;
    {
        QMutexLocker locker(&EngineLock());
        engine.GetServerList().assign(sensors.begin(), sensors.end());
    }
    QElapsedTimer timer;
    auto timed = [&timer](auto&& work) {
        timer.restart();
        work();
        return timer.nsecsElapsed() / 1e6;
    };
    figures.firstPass = timed([&] { engine.DoRegularTask(); });
    for (int round = 0; round < rounds; ++round) {
        double pass = 0;
        double raw = 0;
        double socket = 0;
        for (int step = 0; step < 3; ++step) {
            switch ((round + step) % 3) {
            case 0:
                pass = timed([&] { engine.DoRegularTask(); });
                break;
            case 1:
                raw = timed(rawLoop);
                break;
            default:
                socket = timed(socketLoop);
                break;
            }
        }
        figures.steadyPasses.push_back(pass);
        figures.rawLoops.push_back(raw);
        figures.socketLoops.push_back(socket);
        figures.passRatios.push_back(pass / raw);
        figures.socketRatios.push_back(socket / raw);
    }
    for (const QFServerDefintionRef& sensor : sensors) {
        if (sensor->GetProperty(SensorProperty::Status) != SensorStatus::Up)
            ++figures.notUp;
    }
    QMutexLocker locker(&EngineLock());
    engine.GetServerList().clear();
    return figures;
}

constexpr double kGoal = 1.3;

void Print(const char* what, const char* raw, const char* socket, int count, const Figures& f)
{
    const double steady = Median(f.steadyPasses);
    const double rawMs = Median(f.rawLoops);
    const double ratio = Median(f.passRatios);
    std::printf("%s: %d sensors, medians of %zu rounds\n", what, count, f.steadyPasses.size());
    std::printf("  first pass (with %d log rows) : %9.1f ms  (%.2fx the raw loop)\n", count, f.firstPass,
                f.firstPass / rawMs);
    std::printf("  steady pass                   : %9.1f ms  (%.1f us a sensor)\n", steady, steady * 1000 / count);
    std::printf("  %-29s : %9.1f ms  (%.1f us a sensor)\n", raw, rawMs, rawMs * 1000 / count);
    std::printf("  %-29s : %9.1f ms  (%.2fx the raw loop: the framework's part)\n", socket, Median(f.socketLoops),
                Median(f.socketRatios));
    std::printf("  steady pass / raw loop        : %.2f (rounds from %.2f to %.2f; goal: at most %.2f) %s\n", ratio,
                *std::min_element(f.passRatios.begin(), f.passRatios.end()),
                *std::max_element(f.passRatios.begin(), f.passRatios.end()), kGoal,
                ratio <= kGoal ? "goal met" : "goal missed");
    if (f.notUp)
        std::printf("  warning: %d sensors not up\n", f.notUp);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Norvane"));
    const int tcpCount = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    const int httpCount = argc > 2 ? QByteArray(argv[2]).toInt() : 200;
    const int rounds = argc > 3 ? QByteArray(argv[3]).toInt() : 9;
    QTemporaryDir home;
    if (tcpCount <= 0 || httpCount <= 0 || rounds <= 0 || !home.isValid()) {
        std::fprintf(stderr, "usage: bench_polling_pass [tcp-sensors] [http-sensors] [rounds]\n");
        return 2;
    }
    qputenv("NORVANE_HOME", home.path().toLocal8Bit());
    Bench::QuietInterface ui;
    UserInterface::Install(&ui);
    curl_global_init(CURL_GLOBAL_DEFAULT);

    Bench::LoopbackPeer listener;
    Bench::LoopbackPeer web(&Bench::AnswerFixedPage);
    if (!listener.Start() || !web.Start()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    QFServerManager engine;
    ui.counting = true;

    int bareFailures = 0;
    std::vector<QFServerDefintionRef> tcpSensors;
    for (int i = 0; i < tcpCount; ++i) {
        QFServerDefintionRef sensor = QFServerDefintion::Create();
        sensor->SetProperty(SensorProperty::Kind, SensorKind::TCPWatcher);
        sensor->SetProperty(SensorProperty::Name, QStringLiteral("Gate %1").arg(i));
        sensor->SetProperty(SensorProperty::Address, QStringLiteral("127.0.0.1"));
        sensor->SetProperty(SensorProperty::Port, QString::number(listener.Port()));
        tcpSensors.push_back(sensor);
    }
    const Figures tcp = Measure(
        engine, tcpSensors, rounds,
        [&] {
            for (int i = 0; i < tcpCount; ++i)
                if (Bench::BareConnectMicroseconds(listener.Port(), &Clock::Microseconds) < 0)
                    ++bareFailures;
        },
        [&] {
            for (int i = 0; i < tcpCount; ++i) {
                TCPSocket socket;
                socket.SetAddress(QStringLiteral("127.0.0.1"));
                socket.SetPort(listener.Port());
                socket.Connect();
                socket.Close();
            }
        });

    const QByteArray url = "http://127.0.0.1:" + QByteArray::number(web.Port()) + "/status.html";
    std::vector<QFServerDefintionRef> httpSensors;
    for (int i = 0; i < httpCount; ++i) {
        QFServerDefintionRef sensor = QFServerDefintion::Create();
        sensor->SetProperty(SensorProperty::Kind, SensorKind::HTTPPing);
        sensor->SetProperty(SensorProperty::Name, QStringLiteral("Web %1").arg(i));
        sensor->SetProperty(SensorProperty::URL, QString::fromLatin1(url));
        httpSensors.push_back(sensor);
    }
    CURL* curl = curl_easy_init();
    int curlFailures = 0;
    const QString pageURL = QString::fromLatin1(url);
    const Figures http = Measure(
        engine, httpSensors, rounds,
        [&] {
            for (int i = 0; i < httpCount; ++i) {
                curl_easy_reset(curl);
                curl_easy_setopt(curl, CURLOPT_URL, url.constData());
                curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
                curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
                curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
                curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
                curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
                curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
                if (curl_easy_perform(curl) != CURLE_OK)
                    ++curlFailures;
            }
        },
        [&] {
            for (int i = 0; i < httpCount; ++i) {
                HTTPSocket socket;
                socket.SetRequestHeader(QStringLiteral("X-Browser"), QStringLiteral("Tarnwick"));
                socket.Get(pageURL);
            }
        });
    curl_easy_cleanup(curl);
    UserInterface::Install(nullptr);

    Print("TCP pass", "bare connects", "TCPSocket connects", tcpCount, tcp);
    Print("simple HTTP pass", "libcurl GET loop", "HTTPSocket GET loop", httpCount, http);
    if (bareFailures || curlFailures || ui.messages)
        std::printf("warning: %d bare connects and %d raw GETs failed, %d messages\n", bareFailures, curlFailures,
                    ui.messages);
    return 0;
}
