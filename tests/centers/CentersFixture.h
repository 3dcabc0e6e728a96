// What the record-window tests share: fresh data and preference folders,
// a recording user interface, the preference store the windows place
// themselves by, opening a window as the program does, and a second
// connection on a store file that tells whether anything was committed.
#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "core/QFAppPreferences.h"
#include "core/QFGlobals.h"
#include "framework/desktop/FrameworkApplication.h"
#include "support/RecordingUserInterface.h"
#include "support/TempHome.h"

// Counts commits by any other connection to a database file: SQLite's
// data_version changes exactly when one happened.
class CommitWatch {
public:
    explicit CommitWatch(const QString& file)
    {
        sqlite3_open_v2(file.toUtf8().constData(), &myDb, SQLITE_OPEN_READONLY, nullptr);
        myStart = Version();
    }
    ~CommitWatch() { sqlite3_close_v2(myDb); }
    CommitWatch(const CommitWatch&) = delete;
    CommitWatch& operator=(const CommitWatch&) = delete;

    bool Committed() const { return Version() != myStart; }
    void Reset() { myStart = Version(); }

private:
    long long Version() const
    {
        sqlite3_stmt* statement = nullptr;
        long long version = -1;
        if (sqlite3_prepare_v2(myDb, "PRAGMA data_version", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            version = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return version;
    }

    sqlite3* myDb = nullptr;
    long long myStart = -1;
};

// Runs statements straight on a store file, made when missing.
inline void Exec(const QString& file, const QString& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char* error = nullptr;
    sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(error, nullptr) << error;
    sqlite3_free(error);
    sqlite3_close_v2(db);
}

class CentersTest : public ::testing::Test {
protected:
    void SetUp() override { QFGlobals::SetPreferences(std::make_shared<QFAppPreferences>()); }
    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFGlobals::SetPreferences(nullptr);
    }

    // Opens the window as its menu command does: made, shown, and given its
    // Open event (the tests' application never raises its own Open).
    template <class Window>
    static Window* Open()
    {
        Window* window = Window::Instance();
        window->show();
        emit FrameworkApplication::Instance()->Opened();
        return window;
    }
    template <class Window>
    static void CloseNow(Window* window)
    {
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString DataFile(const QString& name) const { return home.DataFolder() + QLatin1Char('/') + name; }

    TempHome home;
    RecordingUserInterface ui;
};
