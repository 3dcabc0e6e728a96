/*
 * Connects to a MySQL server, lists its tables and shows the schema and rows of the chosen one.
 * Connecting and reading go through RunOnWorker: a function runs on a worker thread and fills a
 * shared result, then a second one runs on the window's thread and puts that result into the
 * widgets. The connection, theDB, is shared between window and worker, and myRequest stands for
 * the job in progress. A connection must be made before a table can be read, and one job has to
 * finish before the next starts.
 */
#include "tools/DBMySQLBrowser.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QThread>
#include <QToolButton>
#include <optional>

#include "framework/base/BackgroundTasks.h"
#include "framework/base/NumberText.h"
#include "framework/base/UserInterface.h"
#include "framework/net/MySQLDatabase.h"

namespace {

const QString kTitle = QStringLiteral("Database Browser");
const QString kPostfix = QStringLiteral("winDBBrowser");
const QString kDBType = QStringLiteral("DB Type");
const QString kMySQL = QStringLiteral("MySQL");
const QString kAddress = QStringLiteral("Address");
const QString kDefaultPort = QStringLiteral("3306");
const QString kDBName = QStringLiteral("DB Name");
const QString kUserID = QStringLiteral("UserID");
const QString kPassword = QStringLiteral("Password");
const QString kTables = QStringLiteral("Tables");
const QString kSchema = QStringLiteral("Schema");
const QString kValues = QStringLiteral("Values");
const QString kDisconnect = QStringLiteral("Disconnect");
const QString kConnect = QStringLiteral("Connect");
const QString kNoPath = QStringLiteral("-");
const QString kAddressHelp = QStringLiteral(
    "Server Address\r\rEnter an IP or a FQDN\r\rExamples:\r\rIP :: 192.168.1.2\rFQDN :: db.example.com");

const QString kIdle = QStringLiteral("Idle");
const QString kIdleAgain = QStringLiteral("Idle.");
const QString kConnecting = QStringLiteral("Connecting...");
const QString kConnectFailed = QStringLiteral("Connetion failed.");
const QString kLoadingTables = QStringLiteral("Loading list of tables");
const QString kNoTables = QStringLiteral("No tables found");
const QString kConnected = QStringLiteral("Connected.");
const QString kLoadingSchema = QStringLiteral("Loading table schema");
const QString kLoadingData = QStringLiteral("Loading table data...");
const QString kNoRecords = QStringLiteral("No records in table.");
const QString kOneRecord = QStringLiteral("One record in table.");
const QString kRecords = QStringLiteral(" records in table.");
const QString kForwarding = QStringLiteral("Forwarding data...");
const QString kNoMemory = QStringLiteral("Failed to connect due to insufficient memory.");
const QString kConnectFailedBox = QStringLiteral("Failed to connect to the DB server");
const QString kLineEnd = QStringLiteral("\n");
const QString kSummarySeparator = QStringLiteral("; ");
const QString kFieldSeparator = QStringLiteral("; ");
const QString kSchemaSeparator = QStringLiteral(" :: ");
const QString kPathStart = QStringLiteral("Table '");
const QString kPathEnd = QStringLiteral("'");
const QString kFieldTypeColumn = QStringLiteral("FieldType");

// The type names of the client's column type codes.
const QStringList kTypeNames = {
    QStringLiteral("Null"),     QStringLiteral("Byte"),      QStringLiteral("SmallInt"),       QStringLiteral("Integer"),
    QStringLiteral("Char"),     QStringLiteral("VarChar"),   QStringLiteral("Float"),          QStringLiteral("Double"),
    QStringLiteral("Time"),     QStringLiteral("Time"),      QStringLiteral("TimeStamp"),      QStringLiteral("Currency"),
    QStringLiteral("Boolean"),  QStringLiteral("Decimal"),   QStringLiteral("Binary"),         QStringLiteral("Long Text"),
    QStringLiteral("Long VarBinary"), QStringLiteral("MacPICT"), QStringLiteral("String"), QStringLiteral("Int64")};
// Shown for a code outside the list of names.
const QString kUnknownType = QStringLiteral("Unknown");

const QSize kSize(663, 252);
const QSize kMinimumSize(663, 250);
constexpr int kMaximumSide = 32000;

// Clears itself when the window is deleted, so Instance never returns a dangling pointer.
QPointer<DBMySQLBrowser> theBrowser;

QLabel* Label(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Builds a heading above a list and returns two things: the list, to be filled later, and through
// column the box around both, which the caller puts into its layout. The parent owns the box and
// the box owns the list. The list starts disabled because there is nothing to choose before a
// connection.
QListWidget* List(const QString& heading, QWidget* parent, QWidget** column)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(heading, box));
    auto* list = new QListWidget(box);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEnabled(false);
    layout->addWidget(list);
    *column = box;
    return list;
}

}  // namespace

// What a worker read of one table: the schema rows (none when there is no
// schema) and the value lines (none when the values query failed).
struct DBMySQLBrowser::TableRead {
    // An absent value and an empty list mean different things: absent makes ShowTable stop early,
    // while an empty list is shown as a schema without rows.
    std::optional<QStringList> schema;
    // Present but empty for a table with no records; absent leaves the values list disabled.
    std::optional<QStringList> values;
};

DBMySQLBrowser* DBMySQLBrowser::Instance()
{
    // A closed window is not shown again but replaced, so the new one starts with empty fields,
    // the default port and no connection.
    if (!theBrowser || theBrowser->IsClosed())
        theBrowser = new DBMySQLBrowser();
    return theBrowser;
}

// Creates the widgets first, then lays them out in a grid of six columns, and connects the signals
// last, so that no handler can run on a half-built window.
DBMySQLBrowser::DBMySQLBrowser() : ToolWindow(kTitle, kPostfix, kPostfix)
{
    QWidget* content = MakeContent(kSize, kMinimumSize);
    setMaximumSize(kMaximumSide, kMaximumSide);

    StaticText1 = Label(kDBType, content);
    PopupMenu1 = new QComboBox(content);
    PopupMenu1->addItem(kMySQL);
    StaticText2 = Label(kAddress, content);
    DBAddressField = new QLineEdit(content);
    // The help text separates its lines with carriage returns; they become line feeds, which a
    // plain-text tool tip shows as line breaks.
    DBAddressField->setToolTip(QString(kAddressHelp).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    DBPortField = new QLineEdit(kDefaultPort, content);
    StaticText5 = Label(kDBName, content);
    DBDBNameField = new QLineEdit(content);
    StaticText3 = Label(kUserID, content);
    DBAccountField = new QLineEdit(content);
    StaticText4 = Label(kPassword, content);
    DBPasswordField = new QLineEdit(content);
    DBPasswordField->setEchoMode(QLineEdit::Password);
    Separator2 = new QFrame(content);
    Separator2->setFrameShape(QFrame::HLine);
    Separator2->setFrameShadow(QFrame::Sunken);

    QWidget* tablesColumn = nullptr;
    QWidget* fieldsColumn = nullptr;
    DBTablesListBox = List(kTables, content, &tablesColumn);
    DBFieldsListBox = List(kSchema, content, &fieldsColumn);
    auto* valuesColumn = new QWidget(content);
    auto* valuesLayout = new QVBoxLayout(valuesColumn);
    valuesLayout->setContentsMargins(0, 0, 0, 0);
    valuesLayout->setSpacing(2);
    valuesLayout->addWidget(new QLabel(kValues, valuesColumn));
    // Every row of a table is shown: a plain model of lines keeps a large
    // one cheap.
    myValues = new QStringListModel(this);
    DBValuesListBox = new QListView(valuesColumn);
    DBValuesListBox->setModel(myValues);
    // Lets the view measure one row and reuse its height for the others; without it, layout cost
    // grows with the number of records.
    DBValuesListBox->setUniformItemSizes(true);
    DBValuesListBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBValuesListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    DBValuesListBox->setEnabled(false);
    valuesLayout->addWidget(DBValuesListBox);

    DBDisconnectButton = new QToolButton(content);
    DBDisconnectButton->setText(kDisconnect);
    // Stays off until a connection succeeds; DBConnectButton_Action turns it on.
    DBDisconnectButton->setEnabled(false);
    DBConnectButton = new QToolButton(content);
    DBConnectButton->setText(kConnect);
    ChasingArrows1 = new QProgressBar(content);
    ChasingArrows1->setRange(0, 0);  // turning, with no measure
    ChasingArrows1->setTextVisible(false);
    ChasingArrows1->setFixedSize(48, 12);
    ChasingArrows1->hide();
    PathField = new QLabel(kNoPath, content);
    DBStatusText = new QLabel(kIdle, content);
    DBStatusText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont italic = PathField->font();
    italic.setItalic(true);
    PathField->setFont(italic);
    DBStatusText->setFont(italic);

    auto* grid = new QGridLayout(content);
    grid->addWidget(StaticText1, 0, 0);
    grid->addWidget(PopupMenu1, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(DBDisconnectButton);
    buttons->addWidget(DBConnectButton);
    grid->addLayout(buttons, 0, 2, 1, 4);
    grid->addWidget(StaticText2, 1, 0);
    auto* address = new QHBoxLayout;
    address->addWidget(DBAddressField, 1);
    DBPortField->setMaximumWidth(60);
    address->addWidget(DBPortField);
    grid->addLayout(address, 1, 1, 1, 2);
    grid->addWidget(StaticText5, 1, 3);
    grid->addWidget(DBDBNameField, 1, 4, 1, 2);
    grid->addWidget(StaticText3, 2, 0);
    grid->addWidget(DBAccountField, 2, 1, 1, 2);
    grid->addWidget(StaticText4, 2, 3);
    grid->addWidget(DBPasswordField, 2, 4, 1, 2);
    grid->addWidget(Separator2, 3, 0, 1, 6);
    auto* lists = new QHBoxLayout;
    // The stretch factors 2, 3 and 6 add up to 11, so of 1100 spare pixels the tables get about
    // 200, the schema 300 and the values 600.
    lists->addWidget(tablesColumn, 2);
    lists->addWidget(fieldsColumn, 3);
    lists->addWidget(valuesColumn, 6);
    grid->addLayout(lists, 4, 0, 1, 6);
    // Only the row with the lists takes up extra height; the input fields above and the status
    // line below keep theirs.
    grid->setRowStretch(4, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ChasingArrows1);
    bottom->addWidget(PathField, 1);
    bottom->addWidget(DBStatusText);
    grid->addLayout(bottom, 5, 0, 1, 6);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);

    connect(DBConnectButton, &QToolButton::clicked, this, [this] { DBConnectButton_Action(); });
    connect(DBDisconnectButton, &QToolButton::clicked, this, [this] { DBDisconnectButton_Action(); });
    // This signal also comes when a selection is lost, so the handler has to cope with no table
    // being chosen.
    connect(DBTablesListBox, &QListWidget::itemSelectionChanged, this, [this] { DBTablesListBox_Change(); });
}

// Deleting the request does two things: its destroyed signal cancels the connection's pending
// call, and the finish handler bound to it can no longer run on a window that is going away. With
// no job in progress the pointer is null and the delete does nothing.
DBMySQLBrowser::~DBMySQLBrowser()
{
    // A worker still waiting for the server is cancelled; it ends with the
    // client object it holds, released without a Close.
    delete myRequest.data();
}

void DBMySQLBrowser::Open()
{
    theDB = nullptr;
    ToolWindow::Open();
}

QStringList DBMySQLBrowser::ValueRows() const
{
    return myValues->stringList();
}

void DBMySQLBrowser::SetStatus(const QString& text)
{
    DBStatusText->setText(text);
}

QString DBMySQLBrowser::GetNameForDBFieldSchema(qint32 code)
{
    // Both ends are checked because the code comes from the server's answer: 3 gives "Integer", 19
    // gives "Int64", and -1 or 20 give "Unknown".
    return code >= 0 && code < kTypeNames.size() ? kTypeNames.at(code) : kUnknownType;
}

QString DBMySQLBrowser::GetStringForRecord(const MySQLRecordSet* rs)
{
    if (!rs)
        return QString();
    QString line;
    // Fields are numbered from 1, so the last index is FieldCount itself. A record holding 7 and
    // Ann becomes "7; Ann".
    for (int i = 1; i <= rs->FieldCount(); ++i) {
        if (!line.isEmpty())
            line += kFieldSeparator;
        line += rs->IdxField(i).StringValue();
    }
    return line;
}

// Turns the controls off for the length of a job and afterwards gives each one back the state it
// had. Calls must come in pairs: a second call with true before the one with false would record
// the controls as disabled, and they would stay so.
void DBMySQLBrowser::SetWaiting(bool waiting)
{
    // While a worker holds the connection nothing else may start.
    static const char* const kWasEnabled = "norvaneWasEnabled";
    for (QWidget* control : {static_cast<QWidget*>(DBConnectButton), static_cast<QWidget*>(DBDisconnectButton),
                             static_cast<QWidget*>(DBTablesListBox)}) {
        if (waiting) {
            // The earlier state is kept on the control itself as a dynamic property. Before a
            // first connection, for example, Connect is stored as true and Disconnect as false.
            control->setProperty(kWasEnabled, control->isEnabled());
            control->setEnabled(false);
        } else {
            control->setEnabled(control->property(kWasEnabled).toBool());
        }
    }
    ChasingArrows1->setVisible(waiting);
    // Draws the change at once instead of waiting for the next pass of the event loop.
    ChasingArrows1->repaint();
}

// Runs work on a worker thread, then done on the window's thread. The caller must have set theDB
// and checked that no other job is in progress. work may use the connection and what it captured,
// but no widget; done is the place for those.
void DBMySQLBrowser::RunOnWorker(std::function<void(MySQLDatabase&)> work, std::function<void()> done)
{
    // A share of its own keeps the connection alive for the worker even if the window drops theDB
    // or is deleted in the meantime.
    std::shared_ptr<MySQLDatabase> db = theDB;
    // A child of the window, used as the context of the finish handler, so that the handler's life
    // ends with the window's.
    auto* request = new QObject(this);
    myRequest = request;
    SetWaiting(true);
    QThread* thread = BackgroundTasks::Start([db, work] { work(*db); }, [db] { db->Cancel(); });
    // The window going (and the request with it) cancels what the worker
    // waits for.
    const auto cancel = std::make_shared<QMetaObject::Connection>(
        connect(request, &QObject::destroyed, [db] { db->Cancel(); }));
    // Delivered queued on the event loop, and not at all once the window
    // (and with it the request) has gone.
    connect(thread, &QThread::finished, request, [this, request, done, cancel] {
        // Has to come before the request is deleted: its destroyed signal would otherwise cancel
        // the connection after a job that ended normally, perhaps while the next job is using it.
        disconnect(*cancel);
        request->deleteLater();
        myRequest = nullptr;
        // The old states are restored before done runs, so that what done enables or disables has
        // the last word.
        SetWaiting(false);
        done();
        // Sent after done, so a listener finds the window already updated.
        emit WorkDone();
    });
}

void DBMySQLBrowser::DBConnectButton_Action()
{
    if (IsBusy())
        return;
    // Each attempt gets a new client object, so nothing of an earlier attempt carries over.
    theDB = MySQLDatabase::Create();
    if (!theDB) {
        Ui::MsgBox(kNoMemory);
        return;
    }
    // The input fields are read here, on the window's thread, because the worker must not touch
    // widgets.
    theDB->Host = DBAddressField->text();
    theDB->Port = static_cast<qint32>(Val(DBPortField->text()));
    theDB->UserName = DBAccountField->text();
    theDB->Password = DBPasswordField->text();
    theDB->DatabaseName = DBDBNameField->text();
    // Never the password.
    const QString summary = theDB->Host + kSummarySeparator + QString::number(theDB->Port) + kSummarySeparator +
                            theDB->UserName + kSummarySeparator + theDB->DatabaseName;
    SetStatus(kConnecting);

    // Both functions hold these results through shared pointers, as neither can return a value to
    // the other. No lock is needed: the worker writes them, and they are read only after its
    // thread has finished.
    auto connected = std::make_shared<bool>(false);
    auto tables = std::make_shared<std::optional<QStringList>>();
    RunOnWorker(
        [connected, tables](MySQLDatabase& db) {
            *connected = db.Connect();
            if (!*connected)
                return;
            // A null set leaves the table list absent, which the finish function tells apart from
            // a database with no tables.
            if (std::unique_ptr<MySQLRecordSet> rs = db.TableSchema()) {
                QStringList names;
                for (; !rs->IsEOF(); rs->MoveNext())
                    names << rs->IdxField(1).StringValue();
                *tables = names;
            }
        },
        [this, connected, tables, summary] {
            if (!*connected) {
                SetStatus(kConnectFailed);
                // The box reads, for example, "Failed to connect to the DB server", then
                // "db.example.com; 3306; app; shop", an empty line and the client's own error
                // text. theDB still holds the failed client, which is where that text comes from.
                Ui::MsgBox(kConnectFailedBox + kLineEnd + summary + kLineEnd + kLineEnd + theDB->ErrorMessage());
                DBDisconnectButton->setEnabled(false);
                DBTablesListBox->setEnabled(false);
                DBFieldsListBox->clear();
                return;
            }
            // These two lines override the states SetWaiting has just restored: with a connection
            // open, Disconnect is offered and Connect is not.
            DBDisconnectButton->setEnabled(true);
            DBConnectButton->setEnabled(false);
            SetStatus(kLoadingTables);
            DBTablesListBox->clear();
            if (*tables) {
                DBTablesListBox->setEnabled(true);
                DBTablesListBox->addItems(**tables);
            } else {
                SetStatus(kNoTables);
            }
            SetStatus(kConnected);
        });
}

// Reads the chosen table's schema and rows on a worker, or empties the display when nothing is
// chosen. DBDisconnectButton_Action also calls it directly for that second purpose.
void DBMySQLBrowser::DBTablesListBox_Change()
{
    const QList<QListWidgetItem*> selected = DBTablesListBox->selectedItems();
    // Handled before the connection is looked at, since clearing the display needs no server.
    if (selected.isEmpty()) {
        DBFieldsListBox->clear();
        myValues->setStringList({});
        PathField->setText(QString());
        return;
    }
    if (IsBusy() || !theDB)
        return;
    // The name is copied, so the worker does not depend on a list item that may be gone by the
    // time it runs.
    const QString name = selected.first()->text();
    DBFieldsListBox->clear();
    PathField->setText(kPathStart + name + kPathEnd);

    auto read = std::make_shared<TableRead>();
    RunOnWorker(
        [name, read](MySQLDatabase& db) {
            std::unique_ptr<MySQLRecordSet> schema = db.FieldSchema(name);
            // Without a schema the rows are not asked for, and both parts of the result stay
            // absent.
            if (!schema)
                return;
            QStringList rows;
            // With "id" in the first column, "x" in the second and 3 as its FieldType, a row reads
            // "id :: Integer [x]".
            for (; !schema->IsEOF(); schema->MoveNext())
                rows << schema->IdxField(1).StringValue() + kSchemaSeparator +
                            GetNameForDBFieldSchema(static_cast<qint32>(schema->Field(kFieldTypeColumn).IntegerValue())) +
                            QStringLiteral(" [") + schema->IdxField(2).StringValue() + QStringLiteral("]");
            // Stored before the rows are queried, so that a failure there still leaves the schema
            // to be shown.
            read->schema = rows;
            std::unique_ptr<MySQLRecordSet> values = db.SelectAll(name);
            if (!values)
                return;
            // Collected in a local list first and handed over only after the loop, once it is
            // known that the reading did not break off.
            QStringList lines;
            for (; !values->IsEOF(); values->MoveNext())
                lines << GetStringForRecord(values.get());
            // A connection lost halfway is a failed query, not a short table.
            if (!values->Failed())
                read->values = std::move(lines);
        },
        [this, read] { ShowTable(*read); });
}

// Puts a worker's result into the lists, on the window's thread. The schema list was already
// emptied when the table was chosen, so its rows can simply be added.
void DBMySQLBrowser::ShowTable(const TableRead& read)
{
    if (!read.schema) {
        SetStatus(kNoTables);
        return;
    }
    SetStatus(kLoadingSchema);
    DBFieldsListBox->addItems(*read.schema);
    DBFieldsListBox->setEnabled(true);
    // Emptied before the result is checked, so that a failed values query does not leave the
    // previous table's rows beside the new schema.
    myValues->setStringList({});
    if (!read.values) {
        DBValuesListBox->setEnabled(false);
        return;
    }
    DBValuesListBox->setEnabled(true);
    SetStatus(kLoadingData);
    // Replaces all lines in one step, so the view is reset once rather than told of each row.
    myValues->setStringList(*read.values);
    // The wording follows the count: 0 gives "No records in table.", 1 gives "One record in
    // table." and 250 gives "250 records in table."
    const qsizetype count = read.values->size();
    if (count == 0)
        SetStatus(kNoRecords);
    else if (count == 1)
        SetStatus(kOneRecord);
    else
        SetStatus(QString::number(count) + kRecords);
}

void DBMySQLBrowser::DBDisconnectButton_Action()
{
    if (!theDB || IsBusy())
        return;
    DBFieldsListBox->clear();
    // Emptying the list with a row chosen counts as a change of the choice:
    // the values and the path line are emptied too.
    const bool hadChoice = !DBTablesListBox->selectedItems().isEmpty();
    {
        // Keeps the list from calling the change handler while it is being emptied; the handler is
        // called once below instead, and only if a table had been chosen. That is why the choice
        // is noted before the list is cleared.
        const QSignalBlocker quiet(DBTablesListBox);
        DBTablesListBox->clear();
    }
    // The selection is empty by now, so this clears the display and returns without starting a
    // query on the connection about to close.
    if (hadChoice)
        DBTablesListBox_Change();
    // Runs directly on the window's thread; the check for a job in progress at the top keeps it
    // from closing a connection that a worker is using.
    theDB->Close();
    DBConnectButton->setEnabled(true);
    DBDisconnectButton->setEnabled(false);
    theDB = nullptr;
    SetStatus(kIdleAgain);
}

void DBMySQLBrowser::ForwardDataToABImporter()
{
    const QList<QListWidgetItem*> selected = DBTablesListBox->selectedItems();
    // A missing choice is answered with a beep, whereas a job in progress or a missing connection
    // ends the call silently.
    if (selected.isEmpty()) {
        Ui::Beep();
        return;
    }
    if (IsBusy() || !theDB)
        return;
    const QString name = selected.first()->text();
    // The rows are read and dropped: nothing takes them.
    auto answered = std::make_shared<bool>(false);
    RunOnWorker(
        [name, answered](MySQLDatabase& db) {
            std::unique_ptr<MySQLRecordSet> values = db.SelectAll(name);
            *answered = values != nullptr;
            QList<QStringList> records;
            QStringList names;
            // The set is tested for null before its end is asked for, because a failed query
            // returns no set at all.
            for (bool first = true; values && !values->IsEOF(); values->MoveNext(), first = false) {
                QStringList record;
                for (int i = 1; i <= values->FieldCount(); ++i) {
                    record << values->IdxField(i).StringValue();
                    if (first)
                        names << values->IdxField(i).Name;
                }
                records << record;
            }
        },
        [this, answered] {
            // The status changes whenever the query returned a set, even one without records;
            // after a failed query the old text stays.
            if (*answered)
                SetStatus(kForwarding);
        });
}
