// The user's notification profiles: table "notifications" in
// "Notifications.qfNR", edited in the notification window.
#pragma once

#include "records/QFModelDB.h"

class QFModelDB_Notify : public QFModelDB {
public:
    // Opens (creating on first use) the file and loads the table.
    explicit QFModelDB_Notify(QFView* view);

    using QFModelDB::NewRecord;
    void NewRecord(const QString& table) override;
    void Constructor(QFView* view) override;
    void CreateEmptyDatabase() override;
    QString DBName() override;
};
