#include "framework/KeychainSecretStore.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

// QtKeychain's jobs report asynchronously; the record model's reads and
// writes are synchronous, so each job runs in a local event loop with a
// bounded wait. User input is held back meanwhile so the window that asked
// cannot be edited under its own call.
SecretStore::Result RunJob(QKeychain::Job* job, int timeoutMs, QString& error)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    job->start();
    if (!finished) {
        timer.start(timeoutMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!finished) {
        // The job may still report later; it then deletes itself.
        QObject::disconnect(job, nullptr, &loop, nullptr);
        job->setAutoDelete(true);
        error = QStringLiteral("the secret store did not answer in time");
        return SecretStore::Result::Unavailable;
    }
    const QKeychain::Error code = job->error();
    const QString text = job->errorString();
    job->deleteLater();
    switch (code) {
    case QKeychain::NoError:
        return SecretStore::Result::Ok;
    case QKeychain::EntryNotFound:
        return SecretStore::Result::NotFound;
    default:
        error = text.isEmpty() ? QStringLiteral("the secret store is not available") : text;
        return SecretStore::Result::Unavailable;
    }
}

}  // namespace

KeychainSecretStore::KeychainSecretStore(const QString& service, int timeoutMs)
    : myService(service), myTimeoutMs(timeoutMs)
{
}

SecretStore::Result KeychainSecretStore::Read(const QString& key, QString& secret, QString& error)
{
    auto* job = new QKeychain::ReadPasswordJob(myService);
    job->setKey(key);
    const Result result = RunJob(job, myTimeoutMs, error);
    if (result == Result::Ok)
        secret = job->textData();
    return result;
}

SecretStore::Result KeychainSecretStore::Write(const QString& key, const QString& secret, QString& error)
{
    auto* job = new QKeychain::WritePasswordJob(myService);
    job->setKey(key);
    job->setTextData(secret);
    return RunJob(job, myTimeoutMs, error);
}

SecretStore::Result KeychainSecretStore::Remove(const QString& key, QString& error)
{
    auto* job = new QKeychain::DeletePasswordJob(myService);
    job->setKey(key);
    return RunJob(job, myTimeoutMs, error);
}
