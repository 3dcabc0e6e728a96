/*
 * Opens the file of notification profiles, loads its single table and supplies the starting row of
 * a new profile. Constructor runs the query only once there is a connection, and
 * CreateEmptyDatabase hands the table layout and the success message to the shared creation code.
 */
#include "records/QFModelDB_Notify.h"

#include <QCoreApplication>

namespace {
const QString kFileName = QStringLiteral("Notifications.qfNR");
const QString kTable = QStringLiteral("notifications");
const QString kQuery = QStringLiteral("select * from notifications");
const QString kTableStatement =
    QStringLiteral("create table notifications( title, email, sms, url, growl, sound, speak, rowid INTEGER PRIMARY KEY)");
const QString kCreated = QStringLiteral(" created a new 'Notifications' database.");
const QString kOnlyOnce = QStringLiteral("This operation is performed only once.");
const QString kDefaultTitle = QStringLiteral("[untitled]");
}  // namespace

QFModelDB_Notify::QFModelDB_Notify(QFView* view)
{
    // Virtual calls made from here resolve to this class's overrides.
    Constructor(view);
}

void QFModelDB_Notify::Constructor(QFView* view)
{
    QFModelDB::Constructor(view);
    if (!IsConnected())
        return;
    RunQuery(kTable, kQuery);
}

QString QFModelDB_Notify::DBName()
{
    return kFileName;
}

void QFModelDB_Notify::CreateEmptyDatabase()
{
    CreationPlan plan;
    plan.tableStatement = kTableStatement;
    plan.successMessage = [](const QString&) {
        return QCoreApplication::applicationName() + kCreated + QStringLiteral("\n\n") + kOnlyOnce +
               QStringLiteral("\n\n");
    };
    CreateStoreDatabase(plan);
}

void QFModelDB_Notify::NewRecord(const QString& table)
{
    DatabaseRecord record;
    // Case is ignored, so "Notifications" gets the default title too; for another table name the
    // record is passed on with no column set.
    if (table.compare(kTable, Qt::CaseInsensitive) == 0)
        record.SetColumn(QStringLiteral("title"), kDefaultTitle);
    InsertDefaultRecord(table, record);
}
