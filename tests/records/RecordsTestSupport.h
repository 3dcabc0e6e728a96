// Helpers shared by the record-store tests: a view that records what the
// model tells it, a secret store that counts the calls it passes on, direct
// access to a store file with the SQLite C API, and the child-process probe
// for checks that need other rights or another session bus.
#pragma once

#include <QJsonObject>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <ostream>

#include "framework/store/SecretStore.h"
#include "records/QFModel.h"
#include "records/QFView.h"
#include "support/MemorySecretStore.h"
#include "support/PrivateKeyring.h"

// Readable failure output for Qt's texts. Never hand a password to these:
// compare passwords with EXPECT_TRUE(a == b) so a failure does not print it.
void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QStringList& texts, std::ostream* out);
void PrintTo(const QList<QStringList>& rows, std::ostream* out);

class RecordingView : public QFView {
public:
    // Each notification as "changed" or "selected", in order; the model
    // passed must be the one watched.
    QStringList events;
    QList<QFModel*> models;
    // Runs inside each notification, for checks of the model's state at
    // that moment.
    std::function<void(QFModel*)> onNotify;

    void NotifyModelChanged(QFModel* model) override;
    void NotifyModelSelectedDataChanged(QFModel* model) override;
};

// Passes every call on to another secret store, counting them.
class CountingSecretStore : public SecretStore {
public:
    explicit CountingSecretStore(SecretStore& inner) : myInner(inner) {}
    int reads = 0;
    int writes = 0;
    int removals = 0;

    Result Read(const QString& key, QString& secret, QString& error) override;
    Result Write(const QString& key, const QString& secret, QString& error) override;
    Result Remove(const QString& key, QString& error) override;

private:
    SecretStore& myInner;
};

namespace RawDb {
// Rows of a query run straight on the file; NULL reads as "<NULL>".
QList<QStringList> Rows(const QString& file, const QString& sql, const QStringList& values = {});
// Rows of a query on the file opened for writing, as the program opens it,
// so that a journal a crash left behind is rolled back first.
QList<QStringList> RowsAfterRecovery(const QString& file, const QString& sql);
// Runs one statement straight on the file (made when missing); answers the engine's error or empty.
QString Exec(const QString& file, const QString& sql, const QStringList& values = {});
}  // namespace RawDb

// The table statement of a store file, as the engine keeps it.
QString TableStatement(const QString& file, const QString& table);

struct ProbeResult {
    bool ran = false;       // the probe started and printed its report
    QString failure;        // why not, with the probe's own output
    QJsonObject report;
    QStringList Events() const;
};

// Runs the records probe with these arguments. With dropRights, a root
// test process runs it without any capability, so file permissions bind it
// as they bind an ordinary user; an ordinary user runs it as is.
ProbeResult RunProbe(const QStringList& arguments, const QProcessEnvironment& environment, bool dropRights);
