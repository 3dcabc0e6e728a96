/*
 * Keeps the user's shell commands in one SQLite table whose names are unique. Opening goes through
 * the base class, which calls back here for the file name and, through a creation plan, for the
 * table statement and the default rows. Once connected, the table's query is run to fill the
 * record set that editing works on. The list readers bypass that record set and run their own
 * select, so they don't move its cursor. Refused changes come back through RefusalMessage, which
 * words name clashes itself and leaves other failures to the base.
 */
#include "records/QFModelDB_Commands.h"

#include <QCoreApplication>

namespace {
const QString kFileName = QStringLiteral("Commands.nvdb");
const QString kTable = QStringLiteral("commands");
const QString kQuery = QStringLiteral("select * from commands");
// UNIQUE on name is what produces the Duplicate failures worded in RefusalMessage. SQLite compares
// it byte by byte, so "Ping" and "ping" may coexist.
const QString kTableStatement =
    QStringLiteral("create table commands( name UNIQUE, command , description, comtype, rowid INTEGER PRIMARY KEY)");
const QString kCreated = QStringLiteral(" created a new 'Commands' database.");
const QString kOnlyOnce = QStringLiteral("This operation is performed only once.");
const QString kDefaultName = QStringLiteral("Unnamed [please rename]");
const QString kDefaultCommand = QStringLiteral("ping");
const QString kAllCommands = QStringLiteral("SELECT * FROM commands");
const QString kCommandsOfType = QStringLiteral("SELECT * FROM commands WHERE comtype LIKE ?1");
const QString kNameTaken =
    QStringLiteral("A command named \"%1\" already exists. Please rename it before you add another one.");
const QString kRenameTaken =
    QStringLiteral("The command \"%1\" could not be renamed to \"%2\": a command of that name already exists.");
}  // namespace

const QString QFModelDB_Commands::kDefaultCommands =
    QStringLiteral("Open URL # open %s # URL # Opens URL using default Browser\r"
                   "Ping # ping -c 10 %s # Host # Checks the reachability of a device\r"
                   "traceroute # traceroute %s # Host # Records the IP-route to a device\r"
                   "whois # whois %s # Host # Checks the WhoIs service\r"
                   "Secure Shell # ssh %s # Host # Connects to a remote system using a secure channel.\r"
                   "Telnet# telnet %s # Host # Connects to a remote system using a non-secure channel.\r"
                   "AppleTalk Lookup # atlookup L=y:= # Host # Queries an AppleTalk network for all attached "
                   "devices.");

QFModelDB_Commands::QFModelDB_Commands(QFView* view)
{
    // During construction the virtual calls resolve to this class, so DBName and
    // CreateEmptyDatabase are the versions below; an override in a further subclass would not be
    // reached from here.
    Constructor(view);
}

void QFModelDB_Commands::Constructor(QFView* view)
{
    QFModelDB::Constructor(view);
    if (!IsConnected())
        return;
    RunQuery(kTable, kQuery);
}

QString QFModelDB_Commands::DBName()
{
    return kFileName;
}

void QFModelDB_Commands::CreateEmptyDatabase()
{
    CreationPlan plan;
    plan.tableStatement = kTableStatement;
    plan.fillTable = [this] { return CreateDefaultItems(); };
    plan.successMessage = [](const QString&) {
        return QCoreApplication::applicationName() + kCreated + QStringLiteral("\n\n") + kOnlyOnce +
               QStringLiteral("\n\n");
    };
    CreateStoreDatabase(plan);
}

// Only one record can hold the default name at a time: a second insert before the first is renamed
// breaks the UNIQUE constraint and is refused. comtype is left unset, so the new row matches no
// type query until the user fills it in.
void QFModelDB_Commands::NewRecord(const QString& table)
{
    DatabaseRecord record;
    if (table.compare(kTable, Qt::CaseInsensitive) == 0) {
        record.SetColumn(QStringLiteral("command"), kDefaultCommand);
        record.SetColumn(QStringLiteral("name"), kDefaultName);
    }
    InsertDefaultRecord(table, record);
}

bool QFModelDB_Commands::NewRecordWithoutNotification(const QString& table, const DictionaryRef& values)
{
    return QFModelDB::NewRecordWithoutNotification(table, values, true);
}

bool QFModelDB_Commands::CreateDefaultItems()
{
    const QStringList lines = kDefaultCommands.split(QLatin1Char('\r'));
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char('#'));
        // A line must split into exactly four fields; a "#" inside a command would make five, and
        // the line would be skipped without a message.
        if (fields.size() != 4)
            continue;
        DictionaryRef values = Dictionary::Create();
        values->SetValue(QStringLiteral("name"), fields.at(0));
        values->SetValue(QStringLiteral("command"), fields.at(1));
        // Trimmed because GetAllCommandsOfType adds no wildcard: " Host " would not match the
        // pattern "Host". The other fields keep the blanks around "#".
        values->SetValue(QStringLiteral("comtype"), fields.at(2).trimmed());
        values->SetValue(QStringLiteral("description"), fields.at(3));
        // Inside the creating transaction, so the rows come whole or not at all.
        if (!QFModelDB::NewRecordWithoutNotification(kTable, values, false))
            return false;
    }
    return true;
}

// An unopened file, a failed select and a table without rows all give the same empty list, so
// callers can't tell them apart.
QList<DictionaryRef> QFModelDB_Commands::RowsOf(const QString& query, const QStringList& values)
{
    QList<DictionaryRef> rows;
    if (!db || !db->IsConnected())
        return rows;
    RecordSetRef result = db->Select(query, values);
    if (!result)
        return rows;
    for (result->MoveFirst(); !result->AtEnd(); result->MoveNext()) {
        DictionaryRef row = Dictionary::Create();
        // Field positions count from 1, so the last one equals FieldCount.
        for (int position = 1; position <= result->FieldCount(); ++position) {
            const QString value = result->Field(position);
            row->SetValue(result->ColumnName(position), value.isNull() ? QStringLiteral("") : value);
        }
        rows.append(row);
    }
    return rows;
}

QList<DictionaryRef> QFModelDB_Commands::GetAllCommands()
{
    return RowsOf(kAllCommands, {});
}

QList<DictionaryRef> QFModelDB_Commands::GetAllCommandsOfType(const QString& type)
{
    return RowsOf(kCommandsOfType, {type});
}

QString QFModelDB_Commands::RefusalMessage(Change change, const QString& name, const QString& value,
                                           Database::Failure failure)
{
    if (failure == Database::Failure::Duplicate && change == Change::Insert)
        return kNameTaken.arg(name);
    // The two-argument arg fills both places in one pass. Chained calls would put the new name
    // into a "%2" contained in the old one.
    if (failure == Database::Failure::Duplicate && change == Change::Field)
        return kRenameTaken.arg(name, value);
    return QFModelDB::RefusalMessage(change, name, value, failure);
}
