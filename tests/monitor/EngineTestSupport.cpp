/*
 * Gives the polling engine's tests their bounded wait, their sensor builder and the body of the
 * EngineTest fixture. A test starts the engine with Start, which polls the log file until a row
 * appears, and later raises the quit flag and waits for the body to end. Log rows are read through
 * a separate read-only SQLite connection opened for each call, so they show what the engine has
 * committed to disk.
 */
#include "EngineTestSupport.h"

#include <QMutexLocker>
#include <chrono>
#include <sqlite3.h>
#include <thread>

#include "monitor/EngineLock.h"

bool WaitUntil(const std::function<bool()>& condition, int milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        // Tested before the deadline, so a wait of 0 milliseconds still checks once; a slow
        // condition can overrun the limit.
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

QFServerDefintionRef MakeSensor(const QString& kind, const QString& name, const QMap<int, QString>& properties)
{
    QFServerDefintionRef sensor = QFServerDefintion::Create();
    sensor->SetProperty(SensorProperty::Kind, kind);
    sensor->SetProperty(SensorProperty::Name, name);
    for (auto it = properties.begin(); it != properties.end(); ++it)
        sensor->SetProperty(it.key(), it.value());
    return sensor;
}

QString PropertyOf(const QFServerDefintionRef& sensor, int number)
{
    QMutexLocker locker(&EngineLock());
    return sensor->GetProperty(number);
}

EngineTest::EngineTest() : engine(std::make_unique<QFServerManager>()) {}

EngineTest::~EngineTest()
{
    // Ends the engine while home, ui and notifier still exist.
    engine.reset();
}

QString EngineTest::LogFile() const
{
    return home.DataFolder() + QStringLiteral("/LogMessages.nvlo");
}

QList<QStringList> EngineTest::LogRows() const
{
    QList<QStringList> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(LogFile().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand out a handle even when opening fails, so it is closed here too.
        sqlite3_close(db);
        ADD_FAILURE() << "cannot open " << LogFile().toStdString();
        return rows;
    }
    // The engine may be writing at this moment; wait up to 5 seconds for its lock.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "select sensor, title, detail, severity from logs order by rowid", -1, &statement,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList row;
            for (int column = 0; column < 4; ++column) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                row.append(text ? QString::fromUtf8(text) : QStringLiteral("<NULL>"));
            }
            rows.append(row);
        }
    } else {
        ADD_FAILURE() << sqlite3_errmsg(db);
    }
    // The statement must go before the connection, or sqlite3_close refuses with SQLITE_BUSY.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

QList<QStringList> EngineTest::SensorRows() const
{
    QList<QStringList> rows;
    for (const QStringList& row : LogRows()) {
        if (row.value(0) != QStringLiteral("Norvane"))
            rows.append(row);
    }
    return rows;
}

void EngineTest::Start()
{
    engine->Run();
    // LogRows records a test failure when the file cannot be opened, so the file must exist by the
    // first poll.
    ASSERT_TRUE(WaitUntil([this] { return !LogRows().isEmpty(); }, 5000));
}

bool EngineTest::StopLikeTheApplication(int milliseconds)
{
    // Set before Resume, so that a thread woken by it finds the flag already raised.
    engine->myDoQuit = true;
    engine->Resume();
    return engine->WaitForBodyEnd(milliseconds);
}
