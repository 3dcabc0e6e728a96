// The user's shell commands: table "commands" in "Commands.nvdb", filled
// with seven default commands when the file is made. The commands window
// edits it; the workbench reads the commands for a sensor's context menu.
#pragma once

#include <QList>

#include "records/QFModelDB.h"

class QFModelDB_Commands : public QFModelDB {
public:
    // Opens (creating on first use) the file and loads the table.
    explicit QFModelDB_Commands(QFView* view);

    using QFModelDB::NewRecord;
    void NewRecord(const QString& table) override;
    void Constructor(QFView* view) override;
    void CreateEmptyDatabase() override;
    QString DBName() override;

    using QFModelDB::NewRecordWithoutNotification;
    bool NewRecordWithoutNotification(const QString& table, const DictionaryRef& values);
    bool CreateDefaultItems();

    // Every row as a dictionary from column name to text, in the engine's
    // order; empty when the table cannot be read. Reads the file afresh and
    // leaves the table's record set alone.
    QList<DictionaryRef> GetAllCommands();
    // The rows whose comtype matches type by SQL LIKE (type is the pattern,
    // bound as a value; no wildcard is added).
    QList<DictionaryRef> GetAllCommandsOfType(const QString& type);

    // The built-in commands, one line per command, fields separated by "#".
    static const QString kDefaultCommands;

protected:
    QString NameColumn() const override { return QStringLiteral("name"); }
    // A name that another command has already is told as such.
    QString RefusalMessage(Change change, const QString& name, const QString& value,
                           Database::Failure failure) override;

private:
    QList<DictionaryRef> RowsOf(const QString& query, const QStringList& values);
};
