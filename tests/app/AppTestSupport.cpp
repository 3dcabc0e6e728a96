/*
 * Reads the log database directly through SQLite and runs the probe as a child process, turning
 * both into plain values a test can compare. ChildEnvironment makes the environment that
 * RunAppProbe takes, and the ChildRun that comes back holds the JSON report from which Events
 * reads. A log that cannot be opened or a probe that cannot start gives an empty or default
 * result, so the caller has to check for it.
 */
#include "AppTestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <sqlite3.h>

QStringList LogRows(const QString& logFile)
{
    QStringList rows;
    sqlite3* db = nullptr;
    // Opened read-only, so a missing file is an error and is not created; the answer is then an
    // empty list.
    if (sqlite3_open_v2(logFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed too.
        sqlite3_close(db);
        return rows;
    }
    // Waits up to 5 seconds for a lock held by another connection instead of failing at once.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "select sensor, title, detail, severity from logs order by rowid", -1, &statement,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList fields;
            for (int column = 0; column < 4; ++column) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                // A NULL column comes back as a null pointer; as an empty field it keeps the row
                // at four fields.
                fields << QString::fromUtf8(text ? text : "");
            }
            rows << fields.join(QLatin1Char('|'));
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

QStringList LogTitles(const QString& logFile)
{
    QStringList titles;
    // Sections count from 0, so "Norvane|[suspended]||Normal" gives "[suspended]".
    for (const QString& row : LogRows(logFile))
        titles << row.section(QLatin1Char('|'), 1, 1);
    return titles;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray PropertyListDocument()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<plist version=\"1.0\">\n"
        "<dict>\n"
        "\t<key>visuals</key>\n"
        "\t<array/>\n"
        "\t<key>sensors</key>\n"
        "\t<array/>\n"
        "</dict>\n"
        "</plist>\n");
}

QStringList ChildRun::Events() const
{
    QStringList events;
    for (const QJsonValue& value : report.value(QStringLiteral("events")).toArray())
        events << value.toString();
    return events;
}

QProcessEnvironment ChildEnvironment(const QString& root)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NORVANE_HOME"), root + QStringLiteral("/data"));
    environment.insert(QStringLiteral("NORVANE_PREFS_DIR"), root + QStringLiteral("/prefs"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Taken out so that a value set for the test run does not reach the child.
    environment.remove(QStringLiteral("NORVANE_REPORT_FIRST_PAINT"));
    return environment;
}

ChildRun RunAppProbe(const QString& scenario, const QStringList& arguments, const QProcessEnvironment& environment,
                     int timeoutMs, const std::function<void(QProcess&)>& whileRunning)
{
    ChildRun run;
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(NORVANE_APP_PROBE), QStringList{scenario} + arguments);
    if (!probe.waitForStarted(10000))
        return run;
    // Runs in the calling thread before the wait below, so its own time does not count towards
    // timeoutMs.
    if (whileRunning)
        whileRunning(probe);
    if (!probe.waitForFinished(timeoutMs)) {
        // After a kill the output printed so far is still collected, but finished stays false.
        probe.kill();
        probe.waitForFinished(5000);
    } else {
        run.finished = true;
    }
    run.exitCode = probe.exitCode();
    run.crashed = probe.exitStatus() != QProcess::NormalExit;
    run.standardOutput = QString::fromUtf8(probe.readAllStandardOutput());
    run.standardError = QString::fromUtf8(probe.readAllStandardError());
    // The report is the last line the probe printed.
    const QStringList lines = run.standardOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Searched from the end, passing over lines that are not a JSON object, such as "request
    // started".
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QJsonDocument document = QJsonDocument::fromJson(it->toUtf8());
        if (document.isObject()) {
            run.report = document.object();
            break;
        }
    }
    return run;
}
