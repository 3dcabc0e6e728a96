// The program's own copy of the live sensor list, kept in the data folder
// so that the sensors survive a restart: read into the engine at start,
// written by the repository writer after every change the engine reports
// and once more at quit. User ids, passwords and the credentials inside
// addresses never reach the file: they are kept in the secret store, one
// item per sensor, under a random id the file's record names.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "monitor/QFServerDefintion.h"
#include "monitor/RepositoryFile.h"
#include "monitor/RepositoryWriter.h"

class QFServerManager;
class SecretStore;

class SensorRepository {
public:
    // The file in the data folder.
    static QString DefaultPath();

    // Keeps engine's list in the file at path, its secrets in secrets (not
    // owned; nullptr: the desktop's Secret Service). Reads and writes
    // nothing until Load.
    explicit SensorRepository(QFServerManager& engine, SecretStore* secrets = nullptr,
                              const QString& path = DefaultPath());
    // Stops observing the engine and ends the writer (with its last write,
    // when Finish has not run); the engine must still exist.
    ~SensorRepository();
    SensorRepository(const SensorRepository&) = delete;
    SensorRepository& operator=(const SensorRepository&) = delete;

    // Once, before the polling thread starts: hands every sensor of the
    // file to the engine's AddServer, in order, with its secrets, then
    // writes after each change the engine reports. A file that cannot be
    // read is set aside under a dated name and the user told; the list
    // then starts empty.
    void Load();

    // The quit sequence's step: the last write, then the writer's end,
    // waiting up to milliseconds. Answers whether the writer has ended.
    bool Finish(int milliseconds);

    // Writes the list now, on the calling thread (what the writer runs);
    // false when nothing was written. For tests and benchmarks.
    bool WriteNow();

    QString Path() const { return myPath; }
    RepositoryWriter& Writer() { return myWriter; }
    // The file a Load set aside ("" when none).
    QString SetAsidePath() const { return mySetAsidePath; }

private:
    // What the repository knows of one sensor's secret-store item.
    struct SecretItem {
        std::weak_ptr<QFServerDefintion> sensor;
        QString id;
        // The item's text as last written or read.
        QString text;
        // The item could not be read at start: it is kept as it is, and
        // named by the record, until the sensor gets secrets of its own.
        bool unread = false;
    };
    // One sensor as a write takes it under the engine's lock.
    struct Taken {
        QFServerDefintionRef sensor;
        RepositoryFile::Texts texts;
    };

    std::vector<Taken> TakeList() const;
    RepositoryFile::Record RecordOf(const Taken& taken);
    // The id of the item that holds secrets for sensor after this write
    // ("" for none), writing the item when its text changed.
    QString KeepSecrets(const QFServerDefintionRef& sensor, const RepositoryFile::Texts& secrets);
    void RestoreSecrets(const QFServerDefintionRef& sensor, const RepositoryFile::Record& record);
    void ForgetItem(const QFServerDefintion* sensor);
    void RemoveForgottenItems();
    void SetAside(const QString& reason);
    void TellSecretsUnavailable(const QString& text, const QString& error);
    static QString ItemKey(const QString& id);

    QFServerManager& myEngine;
    std::unique_ptr<SecretStore> myOwnSecrets;
    SecretStore* mySecrets;
    const QString myPath;
    QString mySetAsidePath;
    // Written only once Load has read the file, or found none, or set an
    // unreadable one aside: never over a file nobody read.
    bool myEnabled = false;

    // One write at a time; the writer's thread and WriteNow share it.
    std::mutex myWriteMutex;
    std::unordered_map<const QFServerDefintion*, SecretItem> myItems;
    // Ids of items no record names any longer, removed once a file that
    // does not name them is written.
    QStringList myForgottenIds;
    // The secret store refused during the current write: the rest of it
    // does not ask again.
    bool mySecretsRefusedNow = false;
    bool mySecretsTold = false;
    bool mySaveFailureShown = false;

    RepositoryWriter myWriter;
};
