/*
 * Appends event rows to a one-table database file and loads them newest first. Construction opens
 * the database, switches it to write-ahead mode and runs the listing query. AddLogMessage and
 * TryAddLogMessage both build their row in RowValues, so the stripping of credentials and the time
 * stamp are the same either way; they differ in who reports a refused row.
 */
#include "records/QFModelDB_Log.h"

#include <QCoreApplication>

#include "framework/base/Credentials.h"

namespace {
const QString kFileName = QStringLiteral("LogMessages.nvlo");
const QString kTable = QStringLiteral("logs");
// The column has no declared type, so timestamps sort as text; rows of the same second come in no
// promised order.
const QString kQuery = QStringLiteral("select * from logs ORDER BY timestamp DESC");
const QString kTableStatement =
    QStringLiteral("create table logs( sensor, title, detail, timestamp, severity, rowid INTEGER PRIMARY KEY)");
const QString kCreated = QStringLiteral(" created a new 'Log Messages' database.");
const QString kOnlyOnce = QStringLiteral("This operation is performed only once.");
}  // namespace

QFModelDB_Log::QFModelDB_Log(QFView* view)
{
    // Called from this constructor, so that virtual calls made on the way resolve to this class's
    // overrides.
    Constructor(view);
}

void QFModelDB_Log::Constructor(QFView* view)
{
    QFModelDB::Constructor(view);
    if (!IsConnected())
        return;
    // One row is one transaction, written as the polling thread goes: in
    // write-ahead mode a commit costs a write, not a wait for the disk. A
    // file that cannot change its mode (another connection holds it in a
    // transaction) keeps its journal and every row all the same.
    db->SetWriteAheadLog();
    RunQuery(kTable, kQuery);
}

QString QFModelDB_Log::DBName()
{
    return kFileName;
}

void QFModelDB_Log::CreateEmptyDatabase()
{
    CreationPlan plan;
    plan.tableStatement = kTableStatement;
    plan.successMessage = [](const QString&) {
        return QCoreApplication::applicationName() + kCreated + QStringLiteral("\n\n") + kOnlyOnce +
               QStringLiteral("\n\n");
    };
    CreateStoreDatabase(plan);
}

bool QFModelDB_Log::NewRecordWithoutNotification(const QString& table, const DictionaryRef& values)
{
    return QFModelDB::NewRecordWithoutNotification(table, values, true);
}

QString QFModelDB_Log::Timestamp(const QDateTime& when)
{
    // The zero padding makes text order equal time order: "2024-03-09 07:05:02" sorts before
    // "2024-03-09 10:00:00", while an unpadded "7:05:02" would sort after it.
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

DictionaryRef QFModelDB_Log::RowValues(const QString& sensor, const QString& title, const QString& detail,
                                       const QString& severity)
{
    DictionaryRef values = Dictionary::Create();
    values->SetValue(QStringLiteral("sensor"), Credentials::Strip(sensor));
    values->SetValue(QStringLiteral("title"), Credentials::Strip(title));
    values->SetValue(QStringLiteral("detail"), Credentials::Strip(detail));
    values->SetValue(QStringLiteral("timestamp"), Timestamp(QDateTime::currentDateTime()));
    values->SetValue(QStringLiteral("severity"), severity);
    return values;
}

bool QFModelDB_Log::AddLogMessage(const QString& sensor, const QString& title, const QString& detail,
                                  const QString& severity)
{
    return NewRecordWithoutNotification(kTable, RowValues(sensor, title, detail, severity));
}

std::optional<QString> QFModelDB_Log::TryAddLogMessage(const QString& sensor, const QString& title,
                                                       const QString& detail, const QString& severity)
{
    // The row is built, and its time taken, before the transaction starts, so the function passed
    // to Transact does nothing but the insert.
    const DatabaseRecord record = RecordOf(RowValues(sensor, title, detail, severity));
    return Transact([&] { return db->Insert(kTable, record, nullptr); }, true);
}
