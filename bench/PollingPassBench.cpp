// Times polling passes of the engine (DoRegularTask, as the thread runs it)
// beside the same requests made with the least code that can make them, in
// the same run:
//
// - 1,000 TCP sensors, each on a loopback port of its own, beside 1,000
//   bare blocking connects to the same ports. A first pass over sensors
//   never checked (made anew each round) also writes a log row per sensor
//   ("new" to "up") and is reported beside the steady pass.
// - 200 simple HTTP sensors, each on a small loopback HTTP/1.0 server port
//   of its own, beside a GET loop over plain sockets (the real limit) and a
//   GET loop through libcurl with a fresh easy handle per request and the
//   options the framework's socket sets (the least the framework can do,
//   since it never reuses a handle).
//
// The framework's sockets alone are timed too, to show their share. Each
// round runs every loop once, in an order that turns from round to round,
// so a change of the machine's load weighs on all alike; a ratio is the
// median of the rounds' own ratios. Goals: TCP steady pass within 1.2x of
// the bare connects, first pass within 3x of the steady pass, HTTP steady
// pass within 1.1x of the fresh-handle libcurl loop. Exits 1 when a goal is
// missed.
//
//   bench_polling_pass [tcp-sensors] [http-sensors] [rounds]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <curl/curl.h>
#include <functional>

#include "BenchPeers.h"
#include "framework/base/Clock.h"
#include "framework/net/HTTPSocket.h"
#include "framework/net/TCPSocket.h"
#include "monitor/EngineLock.h"
#include "monitor/QFServerManager.h"

namespace {

constexpr double kTCPGoal = 1.2;
constexpr double kFirstPassGoal = 3.0;
constexpr double kHTTPGoal = 1.1;

double Median(std::vector<double> values)
{
    return Bench::Percentile(std::move(values), 50);
}

struct Loop {
    const char* label;
    std::function<void()> run;
    std::vector<double> ms;
};

struct Figures {
    std::vector<double> first;
    std::vector<double> steady;
    std::vector<Loop> loops;
    // Per round: first pass / steady pass, and steady pass / each loop.
    std::vector<double> firstRatios;
    std::vector<std::vector<double>> ratios;
    int notUp = 0;
};

using SensorSet = std::vector<QFServerDefintionRef>;

// Rounds of a first pass (over sensors never checked, made anew for the
// round: one log row each), a steady pass and each loop, in an order that
// turns from round to round.
Figures Measure(QFServerManager& engine, const std::function<SensorSet()>& makeSensors, int rounds,
                std::vector<Loop> loops)
{
    auto list = [&engine](const SensorSet& sensors) {
        QMutexLocker locker(&EngineLock());
        engine.GetServerList().assign(sensors.begin(), sensors.end());
    };
    Figures f;
    const SensorSet sensors = makeSensors();
    list(sensors);
    engine.DoRegularTask();  // from "new" to "up": the steady set
    f.loops = std::move(loops);
    f.ratios.resize(f.loops.size());
    const size_t steps = f.loops.size() + 2;
    for (int round = 0; round < rounds; ++round) {
        double first = 0;
        double pass = 0;
        std::vector<double> loopMs(f.loops.size());
        for (size_t step = 0; step < steps; ++step) {
            const size_t which = (size_t(round) + step) % steps;
            if (which == 0) {
                pass = Bench::Milliseconds([&] { engine.DoRegularTask(); });
            } else if (which == 1) {
                list(makeSensors());
                first = Bench::Milliseconds([&] { engine.DoRegularTask(); });
                list(sensors);
            } else {
                loopMs[which - 2] = Bench::Milliseconds(f.loops[which - 2].run);
            }
        }
        f.first.push_back(first);
        f.steady.push_back(pass);
        f.firstRatios.push_back(first / pass);
        for (size_t i = 0; i < f.loops.size(); ++i) {
            f.loops[i].ms.push_back(loopMs[i]);
            f.ratios[i].push_back(pass / loopMs[i]);
        }
    }
    for (const QFServerDefintionRef& sensor : sensors) {
        if (sensor->GetProperty(SensorProperty::Status) != SensorStatus::Up)
            ++f.notUp;
    }
    QMutexLocker locker(&EngineLock());
    engine.GetServerList().clear();
    return f;
}

std::string Range(const std::vector<double>& values)
{
    char text[64];
    std::snprintf(text, sizeof text, "rounds %.2f to %.2f", *std::min_element(values.begin(), values.end()),
                  *std::max_element(values.begin(), values.end()));
    return text;
}

bool Verdict(const char* what, double ratio, const std::vector<double>& rounds, double goal)
{
    const bool met = ratio <= goal;
    std::printf("  %-42s : %.2f (%s; goal: at most %.2f) %s\n", what, ratio, Range(rounds).c_str(), goal,
                met ? "goal met" : "goal missed");
    return met;
}

void PrintLoops(const Figures& f, int count)
{
    const double steady = Median(f.steady);
    std::printf("  %-42s : %9.1f ms  (%.1f us a sensor)\n", "steady pass", steady, steady * 1000 / count);
    for (const Loop& loop : f.loops) {
        const double ms = Median(loop.ms);
        std::printf("  %-42s : %9.1f ms  (%.1f us a sensor)\n", loop.label, ms, ms * 1000 / count);
    }
}

size_t Collect(char* data, size_t size, size_t count, void* user)
{
    auto* body = static_cast<QByteArray*>(user);
    if (body->size() < HTTPSocket::kMaxBodyBytes)
        body->append(data, qsizetype(size * count));
    return size * count;
}

// One GET through a fresh easy handle with the options the framework's
// socket sets; answers whether a reply came.
bool FreshHandleGet(const QByteArray& url)
{
    CURL* curl = curl_easy_init();
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "X-Browser: Tarnwick");
    headers = curl_slist_append(headers, "User-Agent:");
    headers = curl_slist_append(headers, "Expect:");
    QByteArray head;
    QByteArray body;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 10000L);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Collect);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &head);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const bool ok = curl_easy_perform(curl) == CURLE_OK;
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Norvane"));
    const int tcpCount = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    const int httpCount = argc > 2 ? QByteArray(argv[2]).toInt() : 200;
    const int rounds = argc > 3 ? QByteArray(argv[3]).toInt() : 15;
    QTemporaryDir home;
    if (tcpCount <= 0 || httpCount <= 0 || rounds <= 0 || !home.isValid()) {
        std::fprintf(stderr, "usage: bench_polling_pass [tcp-sensors] [http-sensors] [rounds]\n");
        return 2;
    }
    qputenv("NORVANE_HOME", home.path().toLocal8Bit());
    Bench::QuietInterface ui;
    UserInterface::Install(&ui);
    curl_global_init(CURL_GLOBAL_DEFAULT);

    Bench::PortFarm listeners(tcpCount);
    Bench::PortFarm web(httpCount, &Bench::AnswerFixedPage);
    if (!listeners.Start() || !web.Start()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    QFServerManager engine;
    ui.counting = true;

    int failures = 0;
    auto tcpSensors = [&] {
        SensorSet sensors;
        for (int i = 0; i < tcpCount; ++i)
            sensors.push_back(Bench::LoopbackTcpSensor(QStringLiteral("Gate %1").arg(i), listeners.Port(i)));
        return sensors;
    };
    const Figures tcp = Measure(engine, tcpSensors, rounds,
                                {{"bare connects (the limit)",
                                  [&] {
                                      for (int i = 0; i < tcpCount; ++i)
                                          if (Bench::BareConnectMicroseconds(listeners.Port(i), &Clock::Microseconds) < 0)
                                              ++failures;
                                  },
                                  {}},
                                 {"TCPSocket connects (the framework's part)",
                                  [&] {
                                      for (int i = 0; i < tcpCount; ++i) {
                                          TCPSocket socket;
                                          socket.SetAddress(QStringLiteral("127.0.0.1"));
                                          socket.SetPort(listeners.Port(i));
                                          socket.Connect();
                                          socket.Close();
                                      }
                                  },
                                  {}}});

    std::vector<QByteArray> urls;
    for (int i = 0; i < httpCount; ++i)
        urls.push_back("http://127.0.0.1:" + QByteArray::number(web.Port(i)) + "/status.html");
    auto httpSensors = [&] {
        SensorSet sensors;
        for (int i = 0; i < httpCount; ++i) {
            QFServerDefintionRef sensor = QFServerDefintion::Create();
            sensor->SetProperty(SensorProperty::Kind, SensorKind::HTTPPing);
            sensor->SetProperty(SensorProperty::Name, QStringLiteral("Web %1").arg(i));
            sensor->SetProperty(SensorProperty::URL, QString::fromLatin1(urls[size_t(i)]));
            sensors.push_back(sensor);
        }
        return sensors;
    };
    const Figures http = Measure(engine, httpSensors, rounds,
                                 {{"fresh-handle libcurl GET loop",
                                   [&] {
                                       for (const QByteArray& url : urls)
                                           if (!FreshHandleGet(url))
                                               ++failures;
                                   },
                                   {}},
                                  {"raw-socket GET loop (the limit)",
                                   [&] {
                                       for (int i = 0; i < httpCount; ++i)
                                           if (Bench::RawGet(web.Port(i), "/status.html") < 0)
                                               ++failures;
                                   },
                                   {}},
                                  {"HTTPSocket GET loop (the framework's part)",
                                   [&] {
                                       for (const QByteArray& url : urls) {
                                           HTTPSocket socket;
                                           socket.SetRequestHeader(QStringLiteral("X-Browser"),
                                                                   QStringLiteral("Tarnwick"));
                                           socket.Get(QString::fromLatin1(url));
                                       }
                                   },
                                   {}}});
    UserInterface::Install(nullptr);

    bool met = true;
    std::printf("TCP pass: %d sensors on %d loopback ports, medians of %d rounds\n", tcpCount, tcpCount, rounds);
    std::printf("  %-42s : %9.1f ms  (with %d log rows)\n", "first pass", Median(tcp.first), tcpCount);
    PrintLoops(tcp, tcpCount);
    met &= Verdict("steady pass / bare connects", Median(tcp.ratios[0]), tcp.ratios[0], kTCPGoal);
    met &= Verdict("first pass / steady pass", Median(tcp.firstRatios), tcp.firstRatios, kFirstPassGoal);

    std::printf("simple HTTP pass: %d sensors on %d loopback ports, medians of %d rounds\n", httpCount, httpCount,
                rounds);
    std::printf("  %-42s : %9.1f ms  (with %d log rows)\n", "first pass", Median(http.first), httpCount);
    PrintLoops(http, httpCount);
    met &= Verdict("steady pass / fresh-handle libcurl loop", Median(http.ratios[0]), http.ratios[0], kHTTPGoal);
    std::printf("  %-42s : %.2f (%s; for information: libcurl's own cost)\n", "steady pass / raw-socket GET loop",
                Median(http.ratios[1]), Range(http.ratios[1]).c_str());
    std::vector<double> curlOverRaw;
    for (size_t i = 0; i < http.loops[0].ms.size(); ++i)
        curlOverRaw.push_back(http.loops[0].ms[i] / http.loops[1].ms[i]);
    std::printf("  %-42s : %.2f (%s)\n", "fresh-handle libcurl / raw-socket GET", Median(curlOverRaw),
                Range(curlOverRaw).c_str());
    if (tcp.notUp || http.notUp || failures || ui.messages) {
        std::printf("warning: %d TCP and %d HTTP sensors not up, %d raw requests failed, %d messages\n", tcp.notUp,
                    http.notUp, failures, ui.messages);
        met = false;
    }
    return met ? 0 : 1;
}
