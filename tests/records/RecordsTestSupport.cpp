/*
 * Lets the record-store tests look at a store from outside the model. The view and the secret
 * store note each call as it comes in; the RawDb functions open a connection of their own for
 * every call, so a test can compare what the model says with what the file holds. RunProbe starts
 * the child process, checks its exit and its JSON, and hands the report back in a ProbeResult,
 * which a test may use only when ran is true.
 */
#include "RecordsTestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <sqlite3.h>
#include <unistd.h>

// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads must stay in the
// global namespace, where Qt's types live.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{';
    for (int i = 0; i < texts.size(); ++i) {
        if (i)
            *out << ", ";
        PrintTo(texts.at(i), out);
    }
    *out << '}';
}

void PrintTo(const QList<QStringList>& rows, std::ostream* out)
{
    *out << '{';
    // Rows follow each other without a separator: two rows of two texts print as {{"1", "a"}{"2",
    // "b"}}.
    for (const QStringList& row : rows)
        PrintTo(row, out);
    *out << '}';
}

void RecordingView::NotifyModelChanged(QFModel* model)
{
    // Both lists grow before the callback runs, so onNotify finds its own notification already
    // listed, and equal indexes in events and models belong together.
    events.append(QStringLiteral("changed"));
    models.append(model);
    if (onNotify)
        onNotify(model);
}

void RecordingView::NotifyModelSelectedDataChanged(QFModel* model)
{
    events.append(QStringLiteral("selected"));
    models.append(model);
    if (onNotify)
        onNotify(model);
}

SecretStore::Result CountingSecretStore::Read(const QString& key, QString& secret, QString& error)
{
    // Counted before the call is passed on, so a call the inner store refuses counts too.
    ++reads;
    return myInner.Read(key, secret, error);
}

SecretStore::Result CountingSecretStore::Write(const QString& key, const QString& secret, QString& error)
{
    ++writes;
    return myInner.Write(key, secret, error);
}

SecretStore::Result CountingSecretStore::Remove(const QString& key, QString& error)
{
    ++removals;
    return myInner.Remove(key, error);
}

namespace {

struct Connection {
    sqlite3* db = nullptr;
    Connection(const QString& file, int flags)
    {
        // A failed open still leaves a handle that carries the error, so the failure comes out
        // when the caller prepares its statement.
        sqlite3_open_v2(file.toUtf8().constData(), &db, flags, nullptr);
        sqlite3_busy_timeout(db, 5000);
    }
    ~Connection() { sqlite3_close_v2(db); }
};

}  // namespace

namespace RawDb {

namespace {

// Returns every value as text, one list per row. A statement that does not compile gives a single
// row starting with "<error> ", so a comparison fails with the engine's reason instead of an empty
// list.
QList<QStringList> RowsOpenedWith(int flags, const QString& file, const QString& sql, const QStringList& values)
{
    QList<QStringList> rows;
    Connection c(file, flags);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(c.db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
        rows.append({QStringLiteral("<error> ") + QString::fromUtf8(sqlite3_errmsg(c.db))});
        return rows;
    }
    // SQLITE_STATIC makes SQLite use these bytes without copying them, so they must live until the
    // statement is finalized. Parameters count from 1: values.at(0) goes to ?1.
    QList<QByteArray> keep;
    for (int i = 0; i < values.size(); ++i) {
        keep.append(values.at(i).toUtf8());
        sqlite3_bind_text(statement, i + 1, keep.last().constData(), static_cast<int>(keep.last().size()), SQLITE_STATIC);
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            // The type is asked before the text is fetched, because a conversion can change it;
            // this keeps NULL apart from an empty text.
            if (sqlite3_column_type(statement, i) == SQLITE_NULL)
                row.append(QStringLiteral("<NULL>"));
            else
                row.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)),
                                             sqlite3_column_bytes(statement, i)));
        }
        rows.append(row);
    }
    sqlite3_finalize(statement);
    return rows;
}

}  // namespace

QList<QStringList> Rows(const QString& file, const QString& sql, const QStringList& values)
{
    return RowsOpenedWith(SQLITE_OPEN_READONLY, file, sql, values);
}

QList<QStringList> RowsAfterRecovery(const QString& file, const QString& sql)
{
    // A read-only connection could not roll the journal back. Without the create flag, a missing
    // file is still not made.
    return RowsOpenedWith(SQLITE_OPEN_READWRITE, file, sql, {});
}

QString Exec(const QString& file, const QString& sql, const QStringList& values)
{
    Connection c(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(c.db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(c.db));
    QList<QByteArray> keep;
    for (int i = 0; i < values.size(); ++i) {
        keep.append(values.at(i).toUtf8());
        sqlite3_bind_text(statement, i + 1, keep.last().constData(), static_cast<int>(keep.last().size()), SQLITE_STATIC);
    }
    int rc;
    // Rows are dropped, but the statement must be stepped to its end to take full effect.
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    // The message belongs to the connection and a later call may overwrite it, so it is copied
    // before the statement is finalized.
    QString error = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(c.db));
    sqlite3_finalize(statement);
    return error;
}

}  // namespace RawDb

QString TableStatement(const QString& file, const QString& table)
{
    // When the query cannot be prepared, the answer is the "<error> " text and not an empty
    // string.
    const auto rows = RawDb::Rows(file, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1"), {table});
    return rows.isEmpty() ? QString() : rows.first().value(0);
}

QStringList ProbeResult::Events() const
{
    QStringList events;
    for (const QJsonValue& v : report.value(QStringLiteral("events")).toArray())
        events.append(v.toString());
    return events;
}

// Each early return leaves ran false and puts the reason in failure; ran is set only after all
// checks have passed.
ProbeResult RunProbe(const QStringList& arguments, const QProcessEnvironment& environment, bool dropRights)
{
    ProbeResult result;
    QString program = QStringLiteral(NORVANE_RECORDS_PROBE);
    QStringList args = arguments;
    const bool asRoot = ::geteuid() == 0;
    if (dropRights && asRoot) {
        // Root passes every permission check through its capabilities; with
        // none left, the permission bits bind it as the file's owner.
        args = QStringList{QStringLiteral("--inh-caps=-all"), QStringLiteral("--bounding-set=-all"), QStringLiteral("--"),
                           program} +
               arguments;
        // Arguments "open log" thus become: setpriv, its two options, "--", the probe's path,
        // open, log.
        program = QStringLiteral("setpriv");
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, args);
    // This also fails at once when the program could not be started. After a kill, the second wait
    // collects the child before QProcess is destroyed.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        result.failure = QStringLiteral("the probe did not finish: ") + process.errorString();
        return result;
    }
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(out, &parseError);
    if (process.exitCode() != 0 || !document.isObject()) {
        // The two outputs go in through one arg call, so a "%3" inside the first is not taken for
        // a placeholder.
        result.failure = QStringLiteral("probe exit %1, output: %2 %3")
                             .arg(process.exitCode())
                             .arg(QString::fromUtf8(out), QString::fromUtf8(err));
        return result;
    }
    result.report = document.object();
    // Sixteen zeros mean that no effective capability is left. Otherwise a permission test could
    // pass or fail on root's rights without saying so.
    if (dropRights && asRoot &&
        result.report.value(QStringLiteral("capEff")).toString() != QStringLiteral("0000000000000000")) {
        result.failure = QStringLiteral("the probe kept capabilities: ") + result.report.value(QStringLiteral("capEff")).toString();
        return result;
    }
    result.ran = true;
    return result;
}
