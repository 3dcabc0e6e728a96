// The MySQL browser against a real MariaDB server of its own on loopback
// (support/MariaDBPeer), and against ports where no server answers.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QProgressBar>
#include <QToolButton>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "framework/base/BackgroundTasks.h"
#include "framework/net/MySQLDatabase.h"
#include "support/ClosedPortPeer.h"
#include "support/MariaDBPeer.h"
#include "support/QtPrinters.h"
#include "support/RecordingUserInterface.h"
#include "support/TempHome.h"
#include "tools/DBMySQLBrowser.h"

namespace {

// Generous, since it covers real server work; the tests that care about speed measure it
// themselves.
constexpr int kBoundMs = 60000;

// A port that takes connections and never says a word: the server's
// greeting never comes.
class SilentListener {
public:
    // Binding to port 0 lets the system pick a free port, and getsockname reads back which one. If
    // a step fails the port stays 0, which the test checks for. Nothing ever calls accept: the
    // system completes connections up to the backlog on its own, so a client gets connected and
    // then waits for a greeting in vain.
    SilentListener()
    {
        myFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (myFd >= 0 && ::bind(myFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(myFd, 8) == 0 && ::getsockname(myFd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            myPort = ntohs(address.sin_port);
    }
    ~SilentListener()
    {
        if (myFd >= 0)
            ::close(myFd);
    }
    int Port() const { return myPort; }

private:
    int myFd = -1;
    int myPort = 0;
};

template <class Cond>
bool WaitFor(Cond cond, int milliseconds = kBoundMs)
{
    // The condition is tested before the clock, so one that already holds succeeds whatever the
    // limit is. Events run between the tests so that results delivered as events can reach the
    // window.
    QElapsedTimer clock;
    clock.start();
    while (!cond()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class Browser : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The pointer is null if the window has already closed and deleted itself, and deleting
        // null does nothing. Background work is waited for last, so that no task of this test runs
        // on into the next.
        delete browser.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BackgroundTasks::WaitForAll(kBoundMs);
    }
    void StartServer()
    {
        // An empty answer means that a server can be run here. A machine without one marks the
        // test as skipped, while a server that is there but does not start counts as a failure.
        const QString why = MariaDBPeer::WhyUnavailable();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(server.Start()) << server.LastError().toStdString();
    }
    // The fields as the user (or the accounts window) fills them.
    void Fill(const QString& address, const QString& port, const QString& user, const QString& password,
              const QString& database)
    {
        // The port is passed as text because the field takes text, and some tests put things into
        // it that are not a number.
        browser->DBAddressField->setText(address);
        browser->DBPortField->setText(port);
        browser->DBDBNameField->setText(database);
        browser->DBAccountField->setText(user);
        browser->DBPasswordField->setText(password);
    }
    void FillForServer(const QString& password = MariaDBPeer::kPassword)
    {
        Fill("127.0.0.1", QString::number(server.Port()), MariaDBPeer::kUser, password, MariaDBPeer::kDatabase);
    }
    // Presses a button (or chooses a table) and waits for its work to end.
    void Do(const std::function<void()>& action)
    {
        bool done = false;
        // Connected before the action runs, so a WorkDone sent while the click is still being
        // handled is not missed.
        const auto connection = QObject::connect(browser, &DBMySQLBrowser::WorkDone, [&] { done = true; });
        action();
        ASSERT_TRUE(WaitFor([&] { return done; }));
        QObject::disconnect(connection);
    }
    void Connect() { Do([this] { browser->DBConnectButton->click(); }); }
    void Choose(const QString& table)
    {
        // The match is exact, so a table whose name contains another table's name cannot be taken
        // for it.
        const QList<QListWidgetItem*> found = browser->DBTablesListBox->findItems(table, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << table.toStdString();
        Do([&] { browser->DBTablesListBox->setCurrentItem(found.first()); });
    }
    static QStringList Rows(const QListWidget* list)
    {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
        return rows;
    }
    QString Status() const { return browser->DBStatusText->text(); }

    TempHome home;
    RecordingUserInterface ui;
    MariaDBPeer server;
    // Members are initialised in the order they are declared, so the temporary home and the
    // recording interface are in place before the window is created.
    QPointer<DBMySQLBrowser> browser = DBMySQLBrowser::Instance();
};

// Tables with names a query must not take as its own text.
const QStringList kOddNames = {"we`ird", "sp ace; DROP TABLE one_row", "quo'te\"", "m\u00FCnchen"};

}  // namespace

TEST(BrowserTypes, TheClientsTypeCodesAreNamedByTheTable)
{
    // 8 and 9 share one name, and codes outside the table, the negative one included, fall back to
    // "Unknown".
    const std::pair<int, const char*> names[] = {{0, "Null"},       {1, "Byte"},     {3, "Integer"}, {5, "VarChar"},
                                                 {8, "Time"},       {9, "Time"},     {10, "TimeStamp"}, {15, "Long Text"},
                                                 {16, "Long VarBinary"}, {19, "Int64"}, {20, "Unknown"}, {253, "Unknown"},
                                                 {-1, "Unknown"}};
    for (const auto& [code, name] : names)
        EXPECT_EQ(DBMySQLBrowser::GetNameForDBFieldSchema(code), name) << code;
    // A backquote inside a name is doubled, so it cannot end the quoted identifier early.
    EXPECT_EQ(MySQLDatabase::QuoteIdentifier("a`b"), "`a``b`");
}

TEST_F(Browser, OpensIdleWithThePortAndNothingElse)
{
    EXPECT_EQ(browser->windowTitle(), "Database Browser");
    EXPECT_EQ(browser->DBPortField->text(), "3306");
    EXPECT_EQ(browser->DBPasswordField->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Status(), "Idle");
    EXPECT_EQ(browser->PathField->text(), "-");
    EXPECT_TRUE(browser->DBConnectButton->isEnabled());
    EXPECT_FALSE(browser->DBDisconnectButton->isEnabled());
    EXPECT_FALSE(browser->DBTablesListBox->isEnabled());
    EXPECT_FALSE(browser->ChasingArrows1->isVisible());
    // There is no client object until the first Connect.
    EXPECT_EQ(browser->theDB, nullptr);
    browser->ForwardDataToABImporter();  // no table chosen: a beep only
    EXPECT_EQ(ui.Beeps(), 1);
}

TEST_F(Browser, ShowsTablesSchemasAndEveryRowOfTheChosenTable)
{
    StartServer();
    // seq_1_to_250 is a virtual table of MariaDB's sequence engine and yields the numbers 1 to
    // 250, so "many" is filled without 250 literal rows. Its other two columns stay NULL.
    QString sql = "CREATE TABLE empty_t (id INT);"
                  "CREATE TABLE one_row (id INT, name VARCHAR(20));"
                  "INSERT INTO one_row VALUES (1, 'alpha');"
                  "CREATE TABLE many (n BIGINT, t TIME, d DATE);"
                  "INSERT INTO many (n) SELECT seq FROM seq_1_to_250;"
                  "CREATE TABLE gaps (a VARCHAR(5), b VARCHAR(5), c VARCHAR(5), d VARCHAR(5), e INT);"
                  "INSERT INTO gaps VALUES ('', 'x', '', 'y', NULL), ('x', '', '', '', NULL);";
    // Both uses of %1 take the quoted name, so each odd name creates one table holding the single
    // value 7.
    for (const QString& name : kOddNames)
        sql += QStringLiteral("CREATE TABLE %1 (v INT); INSERT INTO %1 VALUES (7);").arg(MySQLDatabase::QuoteIdentifier(name));
    ASSERT_TRUE(server.RunSQL(sql)) << server.LastError().toStdString();

    browser->show();
    FillForServer();
    Connect();
    EXPECT_EQ(Status(), "Connected.");
    EXPECT_FALSE(browser->ChasingArrows1->isVisible());
    EXPECT_TRUE(browser->DBDisconnectButton->isEnabled());
    EXPECT_FALSE(browser->DBConnectButton->isEnabled());
    EXPECT_TRUE(browser->DBTablesListBox->isEnabled());
    QStringList tables = Rows(browser->DBTablesListBox);
    // Both lists are sorted because only the set of names matters here, not the order the server
    // reports them in.
    tables.sort();
    QStringList expected = QStringList{"empty_t", "gaps", "many", "one_row"} + kOddNames;
    expected.sort();
    EXPECT_EQ(tables, expected);

    Choose("one_row");
    EXPECT_EQ(browser->PathField->text(), "Table 'one_row'");
    // A field shows its name, the name of its type and the client's code in brackets. 253 is not
    // in the type table, so a VARCHAR appears as "Unknown [253]".
    EXPECT_EQ(Rows(browser->DBFieldsListBox), (QStringList{"id :: Integer [3]", "name :: Unknown [253]"}));
    EXPECT_TRUE(browser->DBFieldsListBox->isEnabled());
    // The columns of a row are joined by "; " into one text.
    EXPECT_EQ(browser->ValueRows(), QStringList{"1; alpha"});
    EXPECT_EQ(Status(), "One record in table.");

    Choose("empty_t");
    EXPECT_EQ(Status(), "No records in table.");
    EXPECT_TRUE(browser->ValueRows().isEmpty());

    Choose("many");
    EXPECT_EQ(Status(), "250 records in table.");
    // BIGINT's client code is 8: named "Time", like 9, with 8 in brackets.
    EXPECT_EQ(Rows(browser->DBFieldsListBox).first(), "n :: Time [8]");
    EXPECT_EQ(browser->ValueRows().size(), 250);
    // Empty values after the first text keep their separators.
    EXPECT_EQ(browser->ValueRows().first(), "1; ; ");
    EXPECT_EQ(browser->ValueRows().last(), "250; ; ");

    // Separators follow the text built so far.
    Choose("gaps");
    // A separator is added only once the row's text is no longer empty. For '', 'x', '', 'y', NULL
    // the leading empty value leaves nothing, then the text grows as "x", "x; ", "x; ; y" and "x;
    // ; y; ". The second row starts with its "x", so the four empty values after it each add a
    // separator.
    EXPECT_EQ(browser->ValueRows(), (QStringList{"x; ; y; ", "x; ; ; ; "}));

    // Reading the 7 back shows that the name reached the server as a name. One of them carries a
    // DROP TABLE for one_row, which is why that table is queried once more afterwards.
    for (const QString& name : kOddNames) {
        Choose(name);
        EXPECT_EQ(Status(), "One record in table.") << name.toStdString();
        EXPECT_EQ(browser->ValueRows(), QStringList{"7"}) << name.toStdString();
        EXPECT_EQ(Rows(browser->DBFieldsListBox), QStringList{"v :: Integer [3]"}) << name.toStdString();
    }
    ASSERT_TRUE(server.RunSQL("SELECT COUNT(*) FROM one_row;"));  // still there
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST_F(Browser, UnchoosingAndDisconnectingEmptyTheListsAndReconnectingWorks)
{
    StartServer();
    ASSERT_TRUE(server.RunSQL("CREATE TABLE t (id INT); INSERT INTO t VALUES (1), (2);"));
    FillForServer();
    Connect();
    Choose("t");
    EXPECT_EQ(Status(), "2 records in table.");
    // Losing the selection empties the rows, the fields and the path, but the status keeps the
    // count of the last table read.
    browser->DBTablesListBox->clearSelection();
    EXPECT_TRUE(browser->ValueRows().isEmpty());
    EXPECT_EQ(browser->DBFieldsListBox->count(), 0);
    EXPECT_EQ(browser->PathField->text(), "");
    EXPECT_EQ(Status(), "2 records in table.");

    Choose("t");
    // Fields changed while connected change nothing until Connect.
    browser->DBAccountField->setText("somebody-else");
    // Disconnecting drops the client object itself, so theDB is null again, just as before the
    // first Connect.
    browser->DBDisconnectButton->click();
    EXPECT_EQ(Status(), "Idle.");
    EXPECT_EQ(browser->theDB, nullptr);
    EXPECT_EQ(browser->DBTablesListBox->count(), 0);
    EXPECT_TRUE(browser->ValueRows().isEmpty());
    EXPECT_EQ(browser->PathField->text(), "");
    EXPECT_TRUE(browser->DBConnectButton->isEnabled());
    EXPECT_FALSE(browser->DBDisconnectButton->isEnabled());

    // The account field still holds the changed name, so the fields have to be filled again before
    // the new connect can succeed.
    FillForServer();
    Connect();
    EXPECT_EQ(Status(), "Connected.");
    EXPECT_EQ(Rows(browser->DBTablesListBox), QStringList{"t"});
}

TEST_F(Browser, AWrongPasswordFailsWithTheSummaryButNeverThePassword)
{
    StartServer();
    FillForServer("not-the-password");
    Connect();
    EXPECT_EQ(Status(), "Connetion failed.");
    ASSERT_EQ(ui.Messages().size(), 1);
    const QString box = ui.Messages().first();
    // The summary lists address, port, user and database, and the client's own error text follows
    // after an empty line.
    EXPECT_TRUE(box.startsWith(QStringLiteral("Failed to connect to the DB server\n127.0.0.1; %1; norvane; norvane_test\n\n")
                                   .arg(server.Port())))
        << box.toStdString();
    EXPECT_TRUE(box.contains("Access denied")) << box.toStdString();
    EXPECT_FALSE(box.contains("not-the-password"));
    EXPECT_TRUE(browser->DBConnectButton->isEnabled());
    EXPECT_FALSE(browser->DBDisconnectButton->isEnabled());
    EXPECT_FALSE(browser->DBTablesListBox->isEnabled());
    // A failed connect differs from a disconnect here: the buttons go back to their idle state,
    // but the client object stays until the next Connect replaces it.
    ASSERT_NE(browser->theDB, nullptr);  // the unconnected client stays

    // Connect again: a new client with the fields as they are now.
    const MySQLDatabase* failed = browser->theDB.get();
    FillForServer();
    Connect();
    EXPECT_EQ(Status(), "Connected.");
    EXPECT_NE(browser->theDB.get(), failed);
}

TEST_F(Browser, ARefusedPortAndAnEmptyPortFailAtOnceWithTheirPortInTheSummary)
{
    ClosedPortPeer closed;
    ASSERT_TRUE(closed.IsReady());
    // The "x" after the digits is dropped when the field is read, so the summary has to show the
    // bare port number.
    Fill("127.0.0.1", QString::number(closed.Port()) + "x", "u", "p", "d");
    Connect();
    EXPECT_EQ(Status(), "Connetion failed.");
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages().first().startsWith(
        QStringLiteral("Failed to connect to the DB server\n127.0.0.1; %1; u; d\n\n").arg(closed.Port())));
    EXPECT_TRUE(ui.Messages().first().contains("Can't connect")) << ui.Messages().first().toStdString();

    // A port field without a number sets port 0.
    ui.Clear();
    Fill("127.0.0.2", "none", "u", "p", "d");
    Connect();
    ASSERT_EQ(ui.Messages().size(), 1);
    // The 0 in the summary shows that text without leading digits is taken as port 0 and that the
    // connect is still attempted.
    EXPECT_TRUE(ui.Messages().first().contains("\n127.0.0.2; 0; u; d\n")) << ui.Messages().first().toStdString();
}

TEST_F(Browser, AServerThatNeverAnswersTimesOutAndTheWindowMayCloseMeanwhile)
{
    SilentListener silent;
    ASSERT_GT(silent.Port(), 0);
    Fill("127.0.0.1", QString::number(silent.Port()), "u", "p", "d");
    QElapsedTimer clock;
    clock.start();
    Connect();
    // The limit is the client's connect and read timeouts together, plus five seconds of slack for
    // a slow machine. Since the port accepts the connection, it is the missing greeting that has
    // to run into a timeout.
    EXPECT_LT(clock.elapsed(), (MySQLDatabase::kConnectTimeoutSeconds + MySQLDatabase::kReadTimeoutSeconds) * 1000 + 5000);
    EXPECT_EQ(Status(), "Connetion failed.");
    EXPECT_EQ(ui.Messages().size(), 1);

    // While a connect waits, the buttons wait too; closing ends the wait.
    browser->DBConnectButton->click();
    // The listener is still silent, so this second connect is certain to be waiting when the
    // window closes.
    EXPECT_TRUE(browser->IsBusy());
    EXPECT_FALSE(browser->DBConnectButton->isEnabled());
    // The window was not shown in this test, so isVisible() would be false in any case;
    // isVisibleTo() tells whether the arrows would appear along with it.
    EXPECT_TRUE(browser->ChasingArrows1->isVisibleTo(browser));
    clock.restart();
    browser->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(browser.isNull());
    // The waiting task has to end within five seconds of the close, and the clock below holds the
    // deletion of the window to the same limit.
    EXPECT_TRUE(BackgroundTasks::WaitForAll(5000));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(ui.Messages().size(), 1);  // the closed window says nothing
}
