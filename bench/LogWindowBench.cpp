// Opens the log window on 100,000 log rows and scrolls through it page by
// page, painting each page, and prints both times beside reading the same
// rows (the window's query, every column as text) straight through the
// sqlite3 C API in the same run.
//
//   bench_log_window [rows]
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "centers/LogWindow.h"
#include "centers/QFListBox.h"
#include "framework/base/ProgramFolders.h"
#include "framework/desktop/FrameworkApplication.h"

namespace {

// The table declares rowid as a column of its own, so the star returns six columns, not only the
// five that Fill binds.
const char* kQuery = "select * from logs ORDER BY timestamp DESC";

// Answers true only when the file opens and the final COMMIT succeeds. If the table already
// exists, sqlite3_exec stops at the failed CREATE and never reaches BEGIN, so the COMMIT finds no
// transaction and the answer is false.
bool Fill(const QByteArray& path, int rows)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return false;
    // BEGIN puts all the inserts into one transaction. Without it each insert would commit by
    // itself, which makes filling 100,000 rows far slower.
    sqlite3_exec(db, "create table logs( sensor, title, detail, timestamp, severity, rowid INTEGER PRIMARY KEY);"
                     "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO logs (sensor, title, detail, timestamp, severity) VALUES (?1,?2,?3,?4,?5)",
                       -1, &insert, nullptr);
    for (int i = 0; i < rows; ++i) {
        const std::string sensor = "sensor " + std::to_string(i % 40);
        char stamp[32];
        // Row i is stamped i seconds into the year: i = 90061 gives "2026-01-02 01:01:01". Zero
        // padding makes text order match time order. The day wraps after 28, so stamps start to
        // repeat past 2,419,200 rows.
        std::snprintf(stamp, sizeof stamp, "2026-%02d-%02d %02d:%02d:%02d", 1 + i / 2678400 % 12, 1 + i / 86400 % 28,
                      i / 3600 % 24, i / 60 % 60, i % 60);
        // SQLITE_TRANSIENT makes SQLite copy the text, since this buffer lives for one turn only.
        // The literals below outlive the statement and can be bound as SQLITE_STATIC without a
        // copy.
        sqlite3_bind_text(insert, 1, sensor.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, i % 7 ? "up" : "down", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, "http://127.0.0.1:8080/server-status?auto", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, stamp, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, i % 7 ? "Normal" : "high", -1, SQLITE_STATIC);
        sqlite3_step(insert);
        // A stepped statement must be reset before it takes new bindings. The old ones survive the
        // reset, but every turn overwrites all five.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close_v2(db);
    return ok;
}

// The baseline: the window's query, every field of every row read as text.
double RawReadMs(const QByteArray& path, size_t& rowsRead)
{
    // The time includes opening, preparing and closing. It is read while the rows are still held,
    // so freeing them is not counted.
    QElapsedTimer clock;
    clock.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, kQuery, -1, &select, nullptr);
    std::vector<std::vector<std::string>> rows;
    const int columns = sqlite3_column_count(select);
    while (sqlite3_step(select) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < columns; ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, c));
            // A NULL column comes back as a null pointer, which std::string must not be given, so
            // it is kept as empty text.
            row.emplace_back(text ? text : "");
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(select);
    sqlite3_close_v2(db);
    rowsRead = rows.size();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen when the application object is built, so this has to be set
    // before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("NORVANE_HOME", home.path().toLocal8Bit());
    qputenv("NORVANE_PREFS_DIR", home.path().toLocal8Bit());
    FrameworkApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const QByteArray path = QFile::encodeName(ProgramFolders::DataFolder() + QStringLiteral("/LogMessages.nvlo"));
    if (!Fill(path, rows)) {
        std::fprintf(stderr, "could not fill %s\n", path.constData());
        return 1;
    }

    size_t rawRows = 0;
    RawReadMs(path, rawRows);  // warm the file cache for both
    const double rawMs = RawReadMs(path, rawRows);

    QElapsedTimer clock;
    clock.start();
    LogWindow* window = LogWindow::Instance();
    window->show();
    // Grabbing renders the viewport at once, so the opening time includes painting the first page
    // and not just creating the window.
    window->ListBox1->viewport()->grab();
    const double openMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;

    QScrollBar* bar = window->ListBox1->verticalScrollBar();
    int pages = 0;
    clock.restart();
    // The step is at least 1, so a page step of 0 cannot loop forever. With a maximum of 100 and a
    // page step of 30 it stops at 0, 30, 60 and 90, four pages; a list too short to scroll still
    // gives one.
    for (int value = 0; value <= bar->maximum(); value += std::max(1, bar->pageStep())) {
        bar->setValue(value);
        // Drawn into a picture, so every page is painted whether or not the
        // platform exposes the window.
        window->ListBox1->viewport()->grab();
        ++pages;
    }
    const double scrollMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;

    std::printf("rows in the file:               %d (window lists %d, raw read %zu)\n", rows,
                window->ListBox1->ListCount(), rawRows);
    std::printf("raw sqlite3 read of the rows:   %9.1f ms\n", rawMs);
    std::printf("open the log window:            %9.1f ms  (%.1fx the raw read)\n", openMs, openMs / rawMs);
    std::printf("scroll through it, %5d pages: %9.1f ms  (%.3f ms a page)\n", pages, scrollMs,
                pages ? scrollMs / pages : 0.0);
    window->close();
    // The exit status reports completeness, not speed: it is 0 only when the window lists exactly
    // as many rows as were asked for.
    return window->ListBox1->ListCount() == rows ? 0 : 1;
}
