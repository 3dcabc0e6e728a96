#include "framework/store/SecretServiceStore.h"

#include <QByteArray>
#include <condition_variable>
#include <mutex>
#include <thread>

// GLib's headers name struct members "signals", which Qt defines away.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace {

const QString kTimedOut = QStringLiteral("the secret store did not answer in time");
const QString kLocked = QStringLiteral("the keyring that holds it is locked");
const QString kNoSecret = QStringLiteral("the secret store did not hand out the secret");
const QString kNoReason = QStringLiteral("the secret store is not available");
const char kContentType[] = "text/plain";

// The layout earlier versions of the program gave their items (QtKeychain's
// text items), so that what a user's keyring holds is found again: schema
// "org.qt.keychain", the key as "user", the service as "server", and
// "type" "plaintext".
const SecretSchema* ItemSchema()
{
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "org.qt.keychain";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"user", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"server", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[2] = {"type", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

// Cancels a call that runs past its time, from a thread of its own; the
// calling thread blocks in libsecret meanwhile.
class Deadline {
public:
    explicit Deadline(int milliseconds) : myCancellable(g_cancellable_new())
    {
        myWatcher = std::thread([this, milliseconds] {
            std::unique_lock lock(myMutex);
            if (!myDone.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return myFinished; })) {
                myFired = true;
                g_cancellable_cancel(myCancellable);
            }
        });
    }
    ~Deadline()
    {
        {
            std::lock_guard lock(myMutex);
            myFinished = true;
        }
        myDone.notify_all();
        myWatcher.join();
        g_object_unref(myCancellable);
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    GCancellable* Cancellable() const { return myCancellable; }
    bool Fired()
    {
        std::lock_guard lock(myMutex);
        return myFired;
    }

private:
    GCancellable* myCancellable;
    std::mutex myMutex;
    std::condition_variable myDone;
    bool myFinished = false;
    bool myFired = false;
    std::thread myWatcher;
};

// One call to the Secret Service: the connection, the item's attributes,
// the deadline and the reason of a failure.
class ServiceCall {
public:
    ServiceCall(const QString& service, const QString& key, int timeoutMs)
        : myDeadline(timeoutMs), myUser(key.toUtf8()), myServer(service.toUtf8())
    {
        myAttributes = g_hash_table_new(g_str_hash, g_str_equal);
        g_hash_table_insert(myAttributes, const_cast<char*>("user"), myUser.data());
        g_hash_table_insert(myAttributes, const_cast<char*>("server"), myServer.data());
        g_hash_table_insert(myAttributes, const_cast<char*>("type"), const_cast<char*>("plaintext"));
        GError* error = nullptr;
        myService = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, Cancellable(), &error);
        Check(error);
    }
    ~ServiceCall()
    {
        if (myItems)
            g_list_free_full(myItems, g_object_unref);
        if (myService)
            g_object_unref(myService);
        g_hash_table_unref(myAttributes);
    }
    ServiceCall(const ServiceCall&) = delete;
    ServiceCall& operator=(const ServiceCall&) = delete;

    bool Connected() const { return myService != nullptr; }
    GCancellable* Cancellable() const { return myDeadline.Cancellable(); }

    // Finds the key's items, asking the user to unlock a locked keyring;
    // false when the search failed or an item stays locked.
    bool FindItems(bool loadSecrets)
    {
        GError* error = nullptr;
        int flags = SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK;
        if (loadSecrets)
            flags |= SECRET_SEARCH_LOAD_SECRETS;
        myItems = secret_service_search_sync(myService, ItemSchema(), myAttributes, static_cast<SecretSearchFlags>(flags),
                                             Cancellable(), &error);
        if (!Check(error))
            return false;
        for (GList* node = myItems; node; node = node->next) {
            // An item the keyring keeps locked can be neither read nor
            // removed: never take it for no item at all.
            if (secret_item_get_locked(SECRET_ITEM(node->data))) {
                myReason = kLocked;
                return false;
            }
        }
        return true;
    }
    GList* Items() const { return myItems; }

    bool Store(const QString& label, const QString& secret)
    {
        const QByteArray bytes = secret.toUtf8();
        SecretValue* value = secret_value_new(bytes.constData(), bytes.size(), kContentType);
        GError* error = nullptr;
        secret_service_store_sync(myService, ItemSchema(), myAttributes, SECRET_COLLECTION_DEFAULT,
                                  label.toUtf8().constData(), value, Cancellable(), &error);
        secret_value_unref(value);
        return Check(error);
    }

    bool Delete(SecretItem* item)
    {
        GError* error = nullptr;
        secret_item_delete_sync(item, Cancellable(), &error);
        return Check(error);
    }

    // Answers whether error is empty; else keeps its reason and frees it.
    bool Check(GError* error)
    {
        if (!error)
            return true;
        if (myDeadline.Fired())
            myReason = kTimedOut;
        else
            myReason = QString::fromUtf8(error->message);
        if (myReason.isEmpty())
            myReason = kNoReason;
        g_error_free(error);
        return false;
    }

    SecretStore::Result Fail(QString& error, const QString& reason = QString())
    {
        error = reason.isEmpty() ? myReason : reason;
        if (error.isEmpty())
            error = kNoReason;
        return SecretStore::Result::Unavailable;
    }

private:
    Deadline myDeadline;
    QByteArray myUser;
    QByteArray myServer;
    GHashTable* myAttributes = nullptr;
    SecretService* myService = nullptr;
    GList* myItems = nullptr;
    QString myReason;
};

}  // namespace

SecretServiceStore::SecretServiceStore(const QString& service, int timeoutMs)
    : myService(service), myTimeoutMs(timeoutMs)
{
}

SecretStore::Result SecretServiceStore::Read(const QString& key, QString& secret, QString& error)
{
    ServiceCall call(myService, key, myTimeoutMs);
    if (!call.Connected() || !call.FindItems(true))
        return call.Fail(error);
    if (!call.Items())
        return Result::NotFound;
    SecretValue* value = secret_item_get_secret(SECRET_ITEM(call.Items()->data));
    if (!value)
        return call.Fail(error, kNoSecret);
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    secret = QString::fromUtf8(bytes, static_cast<qsizetype>(length));
    secret_value_unref(value);
    return Result::Ok;
}

SecretStore::Result SecretServiceStore::Write(const QString& key, const QString& secret, QString& error)
{
    ServiceCall call(myService, key, myTimeoutMs);
    // The label is what the desktop's keyring manager lists.
    if (!call.Connected() || !call.Store(myService, secret))
        return call.Fail(error);
    return Result::Ok;
}

SecretStore::Result SecretServiceStore::Remove(const QString& key, QString& error)
{
    ServiceCall call(myService, key, myTimeoutMs);
    if (!call.Connected() || !call.FindItems(false))
        return call.Fail(error);
    if (!call.Items())
        return Result::NotFound;
    for (GList* node = call.Items(); node; node = node->next) {
        if (!call.Delete(SECRET_ITEM(node->data)))
            return call.Fail(error);
    }
    return Result::Ok;
}
