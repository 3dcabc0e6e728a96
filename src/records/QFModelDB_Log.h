// The event log: table "logs" in "LogMessages.nvlo". The polling engine
// appends a row on every status change; the log window lists them newest
// first. Several instances may be open on the file at once.
#pragma once

#include <QDateTime>
#include <optional>

#include "records/QFModelDB.h"

class QFModelDB_Log : public QFModelDB {
public:
    // Opens (creating on first use) the file and loads the rows newest first.
    explicit QFModelDB_Log(QFView* view);

    void Constructor(QFView* view) override;
    void CreateEmptyDatabase() override;
    QString DBName() override;

    using QFModelDB::NewRecordWithoutNotification;
    // One row from a dictionary, in a transaction of its own; no refresh, no
    // notification.
    bool NewRecordWithoutNotification(const QString& table, const DictionaryRef& values);

    // Appends one row stamped with the current local time; user names and
    // passwords inside URLs in any of the texts are left out. Safe to call from
    // the polling thread while another thread uses the same instance: the
    // rows' transactions never interleave. Answers whether the row was
    // stored; a refused row has been reported.
    bool AddLogMessage(const QString& sensor, const QString& title, const QString& detail, const QString& severity);
    // The same row, but a refusal is left to the caller to report: answers
    // the engine's reason, nothing when the row was stored.
    std::optional<QString> TryAddLogMessage(const QString& sensor, const QString& title, const QString& detail,
                                            const QString& severity);

    // The timestamp text, "YYYY-MM-DD HH:MM:SS" in local time; the newest-first
    // order relies on its fixed width.
    static QString Timestamp(const QDateTime& when);

protected:
    QString NameColumn() const override { return QStringLiteral("sensor"); }

private:
    static DictionaryRef RowValues(const QString& sensor, const QString& title, const QString& detail,
                                   const QString& severity);
};
