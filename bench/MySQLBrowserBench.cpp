// Shows a table of a million rows in the MySQL browser and prints the time
// from choosing the table until its rows are on screen, and the memory the
// window holds for them (and its peak), beside reading the same table with
// the client library's C API alone (mysql_store_result and every row
// fetched), both against the same private MariaDB server on 127.0.0.1
// (support/MariaDBPeer), taken in turns in the same run. Each measurement
// runs in a fresh child process, so that one's freed memory does not hide
// the other's.
//
//   bench_mysql_browser [runs]
#include <mysql.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstdio>
#include <vector>

#include "BenchPeers.h"
#include "framework/desktop/FrameworkApplication.h"
#include "support/MariaDBPeer.h"
#include "tools/DBMySQLBrowser.h"

namespace {

// The two mode words are the first argument Measure gives a child process, and main compares
// against them to pick what to run.
const QString kBrowser = QStringLiteral("browser");
const QString kCAPI = QStringLiteral("capi");
const QString kTable = QStringLiteral("million");
// Must agree with kFillSQL: six crossed digits give n from 0 to 999999. Both the browser's status
// text and the row count of each child are checked against it.
constexpr int kRows = 1000000;
// Ten minutes. It limits each wait inside the browser child and also, from the parent, the whole
// life of a child.
constexpr int kBoundMs = 600000;
// The client library reads these options through a pointer to unsigned int, so the type matters
// here.
constexpr unsigned int kTimeoutSeconds = 60;

// Ten digits crossed six times: a million rows in one statement.
const QString kFillSQL = QStringLiteral(
    "CREATE TABLE digits (d INT);"
    "INSERT INTO digits VALUES (0),(1),(2),(3),(4),(5),(6),(7),(8),(9);"
    "CREATE TABLE million (id INT PRIMARY KEY, name VARCHAR(40), amount DOUBLE, seen DATETIME);"
    "INSERT INTO million SELECT n, CONCAT('device-', n), n / 7, '2024-01-01' + INTERVAL n SECOND FROM"
    " (SELECT a.d + 10 * b.d + 100 * c.d + 1000 * e.d + 10000 * f.d + 100000 * g.d AS n"
    "  FROM digits a, digits b, digits c, digits e, digits f, digits g) AS numbers;"
    "DROP TABLE digits;");

// The peak resident size (VmHWM) counts from here on.
void ResetPeak()
{
    // Writing 5 here makes Linux set the peak back to the current resident size. If the file
    // cannot be opened, the peak still covers the whole life of the process.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Takes the number out of a line such as "VmHWM:   123456 kB", giving 123456. Answers -1 when the
// file or the line is not there.
long PeakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Prints the one line that Measure parses, in the same order. With 50000 before, 210000 after and
// a peak of 260000, it reports 160000 held and a peak of 210000.
void PrintFigures(double seconds, long before, long after, long peak, long rows)
{
    std::printf("%.6f %ld %ld %ld\n", seconds, after - before, peak - before, rows);
}

// Runs the action, then keeps the event loop turning until the browser emits WorkDone. Answers
// false if that takes longer than kBoundMs.
bool WaitForWork(DBMySQLBrowser* browser, const std::function<void()>& action)
{
    bool done = false;
    // Connected before the action runs, so a signal emitted during the action itself is not
    // missed.
    const auto connection = QObject::connect(browser, &DBMySQLBrowser::WorkDone, [&] { done = true; });
    action();
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < kBoundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The lambda refers to the local flag, so a later WorkDone would write to a variable that no
    // longer exists if the connection stayed.
    QObject::disconnect(connection);
    return done;
}

int RunBrowser(int& argc, char** argv, int port)
{
    // Declared before the application, so it is destroyed after it and the folders exist for as
    // long as the application does.
    QTemporaryDir home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("NORVANE_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("NORVANE_PREFS_DIR", home.filePath(QStringLiteral("prefs")).toLocal8Bit());
    FrameworkApplication app(argc, argv);
    DBMySQLBrowser* browser = DBMySQLBrowser::Instance();
    browser->show();
    browser->DBAddressField->setText(QStringLiteral("127.0.0.1"));
    browser->DBPortField->setText(QString::number(port));
    browser->DBDBNameField->setText(MariaDBPeer::kDatabase);
    browser->DBAccountField->setText(MariaDBPeer::kUser);
    browser->DBPasswordField->setText(MariaDBPeer::kPassword);
    if (!WaitForWork(browser, [&] { browser->DBConnectButton->click(); })) {
        std::fprintf(stderr, "the browser did not connect\n");
        return 1;
    }
    const QList<QListWidgetItem*> found = browser->DBTablesListBox->findItems(kTable, Qt::MatchExactly);
    if (found.size() != 1) {
        std::fprintf(stderr, "the browser lists no table %s\n", kTable.toUtf8().constData());
        return 1;
    }
    // Handles what connecting left in the event queue, so that work does not fall into the timed
    // part.
    QCoreApplication::processEvents();
    // Taken with the window shown and connected, so the figures cover only what showing the table
    // adds.
    const long before = Bench::ResidentKilobytes();
    ResetPeak();
    QElapsedTimer clock;
    clock.start();
    if (!WaitForWork(browser, [&] { browser->DBTablesListBox->setCurrentItem(found.first()); })) {
        std::fprintf(stderr, "the browser did not show the table\n");
        return 1;
    }
    // Until the list has painted its first rows.
    browser->DBValuesListBox->viewport()->repaint();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    const long after = Bench::ResidentKilobytes();
    const long peak = PeakKilobytes();
    // Compared after the clock and the memory figures are read, so the check costs the measurement
    // nothing. A partly loaded table fails here.
    const QString expected = QString::number(kRows) + QStringLiteral(" records in table.");
    if (browser->DBStatusText->text() != expected) {
        std::fprintf(stderr, "the browser says \"%s\"\n", browser->DBStatusText->text().toUtf8().constData());
        return 1;
    }
    PrintFigures(seconds, before, after, peak, browser->ValueRows().size());
    return 0;
}

int RunCAPI(int port)
{
    MYSQL* connection = mysql_init(nullptr);
    mysql_options(connection, MYSQL_OPT_CONNECT_TIMEOUT, &kTimeoutSeconds);
    mysql_options(connection, MYSQL_OPT_READ_TIMEOUT, &kTimeoutSeconds);
    if (!mysql_real_connect(connection, "127.0.0.1", MariaDBPeer::kUser.toUtf8().constData(),
                            MariaDBPeer::kPassword.toUtf8().constData(),
                            MariaDBPeer::kDatabase.toUtf8().constData(), static_cast<unsigned int>(port), nullptr,
                            0)) {
        std::fprintf(stderr, "cannot connect: %s\n", mysql_error(connection));
        return 1;
    }
    // As in the browser run, the connection is already open here, so neither its time nor its
    // memory is counted.
    const long before = Bench::ResidentKilobytes();
    ResetPeak();
    QElapsedTimer clock;
    clock.start();
    const QByteArray query = "SELECT * FROM `" + kTable.toUtf8() + "`";
    if (mysql_real_query(connection, query.constData(), static_cast<unsigned long>(query.size())) != 0) {
        std::fprintf(stderr, "the query failed: %s\n", mysql_error(connection));
        return 1;
    }
    // Copies the whole result into client memory. It is freed only after the resident size has
    // been read, so the held figure includes all the rows.
    MYSQL_RES* result = mysql_store_result(connection);
    long rows = 0;
    unsigned long bytes = 0;
    // A null result leaves zero fields and skips the loop, so the child reports 0 rows and Measure
    // rejects it.
    const unsigned int fields = result ? mysql_num_fields(result) : 0;
    while (MYSQL_ROW row = result ? mysql_fetch_row(result) : nullptr) {
        const unsigned long* lengths = mysql_fetch_lengths(result);
        // An SQL NULL arrives as a null pointer and adds nothing to the sum.
        for (unsigned int i = 0; i < fields; ++i)
            bytes += row[i] ? lengths[i] : 0;
        ++rows;
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    const long after = Bench::ResidentKilobytes();
    const long peak = PeakKilobytes();
    PrintFigures(seconds, before, after, peak, rows);
    // Goes to the error stream because standard output carries the figures for the parent.
    std::fprintf(stderr, "%lu bytes of field text\n", bytes);
    mysql_free_result(result);
    mysql_close(connection);
    return 0;
}

// One child's results as PrintFigures wrote them; held and peak are kilobytes above the size
// before the load.
struct Figures {
    double seconds = 0;
    long held = 0;
    long peak = 0;
    long rows = 0;
};

// Starts this same program again with a mode and a port. Fails if the child does not start, runs
// past the bound, exits with an error, prints fewer than four figures or counts other than kRows
// rows.
bool Measure(const QString& mode, int port, Figures* figures)
{
    QProcess child;
    // Only standard output is captured for parsing; the child's error messages go straight to the
    // parent's error stream.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {mode, QString::number(port)});
    if (!child.waitForFinished(kBoundMs) || child.exitCode() != 0)
        return false;
    return std::sscanf(child.readAllStandardOutput().constData(), "%lf %ld %ld %ld", &figures->seconds,
                       &figures->held, &figures->peak, &figures->rows) == 4 &&
           figures->rows == kRows;
}

double Median(std::vector<double> values)
{
    return Bench::Percentile(std::move(values), 50);
}

}  // namespace

int main(int argc, char** argv)
{
    // Child modes are handled before the application object below is made, because RunBrowser
    // builds its own and Qt allows just one per process.
    if (argc == 3 && QLatin1String(argv[1]) == kBrowser)
        return RunBrowser(argc, argv, QByteArray(argv[2]).toInt());
    if (argc == 3 && QLatin1String(argv[1]) == kCAPI)
        return RunCAPI(QByteArray(argv[2]).toInt());

    QCoreApplication app(argc, argv);
    // Text that is not a number converts to 0, which the next check turns into the usage message.
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 3;
    if (runs <= 0) {
        std::fprintf(stderr, "usage: bench_mysql_browser [runs]\n");
        return 2;
    }
    const QString why = MariaDBPeer::WhyUnavailable();
    if (!why.isEmpty()) {
        std::fprintf(stderr, "%s\n", why.toUtf8().constData());
        return 1;
    }
    // One server, filled once, serves every run, so both sides read the same table.
    MariaDBPeer server;
    if (!server.Start() || !server.RunSQL(kFillSQL)) {
        std::fprintf(stderr, "cannot start or fill the server: %s\n", server.LastError().toUtf8().constData());
        return 1;
    }

    std::vector<double> browserSeconds, browserHeld, browserPeak, apiSeconds, apiHeld, apiPeak;
    for (int run = 0; run < runs; ++run) {
        Figures browser, api;
        if (!Measure(kBrowser, server.Port(), &browser) || !Measure(kCAPI, server.Port(), &api)) {
            std::fprintf(stderr, "a measurement failed\n");
            return 1;
        }
        browserSeconds.push_back(browser.seconds);
        browserHeld.push_back(double(browser.held));
        browserPeak.push_back(double(browser.peak));
        apiSeconds.push_back(api.seconds);
        apiHeld.push_back(double(api.held));
        apiPeak.push_back(double(api.peak));
    }
    std::printf("A table of %d rows (4 columns) from a private MariaDB server on 127.0.0.1, median of %d runs\n",
                kRows, runs);
    std::printf("                                         time      memory held   peak memory\n");
    // Kilobytes divided by 1024 give MiB: 262144 prints as 256.0.
    std::printf("  browser: choose the table, rows shown  %7.2f s  %8.1f MiB  %8.1f MiB\n", Median(browserSeconds),
                Median(browserHeld) / 1024, Median(browserPeak) / 1024);
    std::printf("  C API: store_result, fetch every row   %7.2f s  %8.1f MiB  %8.1f MiB\n", Median(apiSeconds),
                Median(apiHeld) / 1024, Median(apiPeak) / 1024);
    // These are ratios of the medians, not medians of each run's own ratio.
    std::printf("  ratio browser / C API                  %7.2f    %8.2f      %8.2f\n",
                Median(browserSeconds) / Median(apiSeconds), Median(browserHeld) / Median(apiHeld),
                Median(browserPeak) / Median(apiPeak));
    return 0;
}
