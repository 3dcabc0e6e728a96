// The database-account store and its passwords: kept in a secret store,
// one item per account and file, never in the file; a plaintext password an
// older version left in the column is moved out of it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include "RecordsTestSupport.h"
#include "framework/store/SecretServiceStore.h"
#include "records/QFModelDB_DBCenter.h"
#include "support/RecordingUserInterface.h"
#include "support/TempHome.h"

namespace {

// The first is the table name the model's record calls take, the second the "table.column" key its
// field calls take. The raw SQL below names the same table and column directly.
const QString kAccounts = QStringLiteral("dbaccounts");
const QString kPassword = QStringLiteral("dbaccounts.password");
// The message constants are compared whole: a sentence, a blank line, then the reason the failing
// store gave. "test store switched off" goes with the Unreachable state of MemorySecretStore,
// "test keyring locked" with its Locked state.
const QString kNotSaved = QStringLiteral(
    "The password could not be saved: the desktop's secret store is not available.\n\ntest store switched off");
const QString kNotRead = QStringLiteral(
    "The saved password could not be read: the desktop's secret store is not available.\n\ntest store switched off");
const QString kNotDeleted = QStringLiteral(
    "The account was not deleted: its password could not be removed from the desktop's secret store.\n\ntest store "
    "switched off");
const QString kNotDeletedLocked = QStringLiteral(
    "The account was not deleted: its password could not be removed from the desktop's secret store.\n\ntest keyring "
    "locked");
// This text and kNotCloned hold the sentence alone; the locked-keyring test appends the blank line
// and the reason itself.
const QString kNotAdded = QStringLiteral(
    "The account was not added: the desktop's secret store could not make sure that no older password is left under "
    "its number.");
const QString kNotCloned =
    QStringLiteral("The account was not cloned: its password could not be copied in the desktop's secret store.");

// Test passwords; compared with EXPECT_TRUE so no failure prints one.
const QString kSecret = QStringLiteral("s3cret-Pa55");
// Differs from kSecret, so a search of the file or the messages tells a migrated password from a
// typed one.
const QString kLegacy = QStringLiteral("Legacy-Plaintext-7f3a9");

// Walks from the first record, so row counts from 0: row 1 is MoveFirst and one MoveNext. The
// model's current record stays on that row afterwards, which is why tests call MoveTo again before
// they clone or delete another account.
QString KeyOfRow(QFModel& model, int row)
{
    model.MoveFirst(kAccounts);
    for (int i = 0; i < row; ++i)
        model.MoveNext(kAccounts);
    return model.GetKeyValue(kAccounts);
}

// Asks through the model, as the program would, and so has its side effects: the current record
// moves to key, and a plaintext password still in the column is moved to the secret store by this
// read. Use ColumnOf to look without changing anything.
QString PasswordOf(QFModel& model, const QString& key)
{
    model.MoveTo(kAccounts, key);
    return model.GetDataForKey(kPassword);
}

// Reads the column past the model, so nothing is migrated by looking. A NULL comes back as
// "<NULL>" and an overwritten password as an empty string, and the tests tell the two apart. A
// missing row also gives an empty string, so the key must exist.
QString ColumnOf(const QString& file, const QString& key)
{
    return RawDb::Rows(file, "SELECT password FROM dbaccounts WHERE rowid = ?1", {key}).value(0).value(0);
}

// Searches the raw bytes of the whole database file, so it also finds text that no row refers to
// any more. It answers false for a file that cannot be opened too; the migration test therefore
// first asserts that the text is found.
bool FileHolds(const QString& file, const QString& text)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.readAll().contains(text.toUtf8());
}

// The comparison is case-sensitive, so a test that also stores an upper-case variant must pass
// that variant as well.
bool AnyMessageHolds(const QStringList& messages, const QStringList& secrets)
{
    for (const QString& message : messages) {
        for (const QString& secret : secrets) {
            if (message.contains(secret))
                return true;
        }
    }
    return false;
}

// An account store in a program folder of its own, on the secret store the
// fixture gives it.
class AccountStoreFixture : public ::testing::Test {
protected:
    // The model gets the address of the secret store, not a copy, so a test can change the state
    // or read the counters of that object while the model uses it. Messages shown while opening
    // are dropped, so tests start with an empty list.
    void OpenStore(SecretStore& secrets)
    {
        store = std::make_unique<QFModelDB_DBCenter>(&view, &secrets);
        file = store->DatabaseFile();
        ui.Clear();
    }
    // The key is taken from the last row, which relies on the model listing a new record last. The
    // new account is the current record afterwards.
    QString AddAccount()
    {
        store->NewRecord(kAccounts);
        return KeyOfRow(*store, store->Count(kAccounts) - 1);
    }

    // The order matters: the home folder exists before the store opens its file in it, and members
    // are destroyed in reverse, so the store is closed before the view it points to and the folder
    // go away.
    TempHome home;
    RecordingUserInterface ui;
    RecordingView view;
    std::unique_ptr<QFModelDB_DBCenter> store;
    QString file;
};

// The account store on the desktop's own secret store, in the private
// keyring session; each test's file has an id of its own, so its items
// never meet another test's.
class Accounts : public AccountStoreFixture {
protected:
    // The check for the private keyring comes before the store is opened on it, because opening
    // and every later step may reach the keyring.
    void SetUp() override
    {
        REQUIRE_PRIVATE_KEYRING();
        OpenStore(secrets);
    }
    // What the keyring answers for the account with this key.
    SecretStore::Result ItemOf(const QString& key, QString* secret = nullptr)
    {
        QString text;
        QString error;
        // Goes to the keyring directly and not through the counting wrapper, so a test's own look
        // at an item does not change the counts it compares.
        const SecretStore::Result result = keyring.Read(store->SecretKeyFor(key.toLongLong()), text, error);
        if (secret)
            *secret = text;
        return result;
    }
    // False for a missing item, a failed read and a different password alike. The answer is a bool
    // so that a failing expectation does not print the password.
    bool ItemHolds(const QString& key, const QString& password)
    {
        QString secret;
        return ItemOf(key, &secret) == SecretStore::Result::Ok && secret == password;
    }

    // Must stay above secrets, which is constructed with a reference to it; members are built in
    // the order they are declared.
    SecretServiceStore keyring;
    CountingSecretStore secrets{keyring};
};

}  // namespace

TEST_F(Accounts, ANewAccountHasTheDefaultsAndNoPassword)
{
    const QString key = AddAccount();
    EXPECT_EQ(view.events, QStringList({"changed"}));
    EXPECT_EQ(RawDb::Rows(file, "SELECT title, server, port, dbname, userid, password FROM dbaccounts"),
              QList<QStringList>({{"Untitled [please rename]", "127.0.0.1", "3306", "<NULL>", "<NULL>", "<NULL>"}}));
    EXPECT_TRUE(PasswordOf(*store, key).isEmpty());
    EXPECT_EQ(ItemOf(key), SecretStore::Result::NotFound);
    // Creating an account writes no item, not even an empty one. It does clear what may lie under
    // its number, as the reused-rowid test shows.
    EXPECT_EQ(secrets.writes, 0);
    EXPECT_NE(store->FileId(), 0);
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST_F(Accounts, APasswordGoesToTheSecretStoreOnlyAndIsReadBackAfterReopening)
{
    const QString key = AddAccount();
    view.events.clear();
    store->SetDataForKey(kPassword, key, kSecret);
    // A changed field is announced as "selected", while adding, cloning or deleting an account is
    // announced as "changed".
    EXPECT_EQ(view.events, QStringList({"selected"}));
    EXPECT_TRUE(ItemHolds(key, kSecret));
    EXPECT_EQ(secrets.writes, 1);
    EXPECT_EQ(ColumnOf(file, key), "<NULL>") << "the column stays empty";
    EXPECT_FALSE(FileHolds(file, kSecret));
    EXPECT_TRUE(PasswordOf(*store, key) == kSecret);

    // The same text again writes nothing; a change of letter case is written.
    const int writes = secrets.writes;
    // Events are cleared so that the next check sees the repeated save alone: equal text must
    // cause neither a write nor a notification.
    view.events.clear();
    store->SetDataForKey(kPassword, key, kSecret);
    EXPECT_EQ(secrets.writes, writes);
    EXPECT_TRUE(view.events.isEmpty());
    store->SetDataForKey(kPassword, key, kSecret.toUpper());
    EXPECT_EQ(view.events, QStringList({"selected"}));
    EXPECT_TRUE(ItemHolds(key, kSecret.toUpper()));
    EXPECT_TRUE(PasswordOf(*store, key) == kSecret.toUpper());

    // A second model on the same file, opened while the first is still open. It must find the same
    // file id, since the item's key depends on it; with another id the password would seem lost.
    QFModelDB_DBCenter reopened(nullptr, &secrets);
    EXPECT_EQ(reopened.FileId(), store->FileId());
    EXPECT_TRUE(PasswordOf(reopened, key) == kSecret.toUpper());

    // An emptied field takes the item away.
    store->SetDataForKey(kPassword, key, QString());
    EXPECT_EQ(ItemOf(key), SecretStore::Result::NotFound);
    EXPECT_FALSE(AnyMessageHolds(ui.Messages(), {kSecret, kSecret.toUpper()}));
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST_F(Accounts, ACloneGetsItsOwnCopyOfThePassword)
{
    const QString key = AddAccount();
    store->SetDataForKey("dbaccounts.title", key, "Shop database");
    store->SetDataForKey("dbaccounts.dbname", key, "shop");
    store->SetDataForKey("dbaccounts.userid", key, "reader");
    store->SetDataForKey(kPassword, key, kSecret);
    view.events.clear();

    store->MoveTo(kAccounts, key);
    store->CloneSelectedRecord(kAccounts);
    EXPECT_EQ(view.events, QStringList({"changed"}));
    const QString copy = KeyOfRow(*store, 1);
    ASSERT_NE(copy, key);
    // The password column is left out here because the copy's password is checked through the
    // model and in the keyring below.
    EXPECT_EQ(RawDb::Rows(file, "SELECT title, server, port, dbname, userid FROM dbaccounts WHERE rowid = ?1", {copy}),
              QList<QStringList>({{"Shop database", "127.0.0.1", "3306", "shop", "reader"}}));
    EXPECT_TRUE(PasswordOf(*store, copy) == kSecret);
    EXPECT_TRUE(ItemHolds(copy, kSecret));

    // Changing the copy's password leaves the original's alone.
    store->SetDataForKey(kPassword, copy, "other");
    EXPECT_TRUE(PasswordOf(*store, key) == kSecret);
    EXPECT_TRUE(ItemHolds(key, kSecret));
}

TEST_F(Accounts, DeletingAnAccountRemovesItsPassword)
{
    const QString keep = AddAccount();
    // The later account is the one deleted on purpose. With rowids 1 and 2, deleting 2 leaves 1 as
    // the highest, so the next insert gets 2 again; deleting 1 would lead to 3 and the reuse would
    // not be tested.
    const QString gone = AddAccount();
    store->SetDataForKey(kPassword, keep, "keep");
    store->SetDataForKey(kPassword, gone, kSecret);
    view.events.clear();
    store->MoveTo(kAccounts, gone);
    store->DeleteSelectedRecord(kAccounts);
    EXPECT_EQ(view.events, QStringList({"changed"}));
    EXPECT_EQ(ItemOf(gone), SecretStore::Result::NotFound);
    EXPECT_TRUE(ItemHolds(keep, "keep"));
    EXPECT_EQ(RawDb::Rows(file, "SELECT count(*) FROM dbaccounts"), QList<QStringList>({{"1"}}));

    // The engine hands the freed rowid out again: the new account starts
    // without a password.
    const QString again = AddAccount();
    EXPECT_EQ(again, gone);
    EXPECT_TRUE(PasswordOf(*store, again).isEmpty());
}

TEST_F(Accounts, AStaleItemUnderAReusedRowidIsNeverHandedOut)
{
    const QString key = AddAccount();
    store->MoveTo(kAccounts, key);
    // An item left by an account removed behind the store's back.
    ASSERT_EQ(RawDb::Exec(file, "DELETE FROM dbaccounts"), QString());
    QString error;
    ASSERT_EQ(keyring.Write(store->SecretKeyFor(key.toLongLong()), kSecret, error), SecretStore::Result::Ok)
        << error.toStdString();
    const QString reused = AddAccount();
    ASSERT_EQ(reused, key);
    EXPECT_TRUE(PasswordOf(*store, reused).isEmpty());
    // The item is gone and not just ignored: adding the account removed it, so a later read cannot
    // pick it up either.
    EXPECT_EQ(ItemOf(key), SecretStore::Result::NotFound);
}

TEST_F(Accounts, AReCreatedFileDoesNotMeetTheOldFilesPasswords)
{
    const QString key = AddAccount();
    store->SetDataForKey(kPassword, key, kSecret);
    // Kept now because the store is closed before the comparison. It must be closed before the
    // file is removed, or the old database would still be open under the new one.
    const qint64 oldId = store->FileId();
    store.reset();
    ASSERT_TRUE(QFile::remove(file));

    QFModelDB_DBCenter fresh(nullptr, &secrets);
    // The new id is what separates the two files. Their first accounts share a rowid, so without
    // it both would look up the same item and the old password would be answered.
    EXPECT_NE(fresh.FileId(), oldId);
    fresh.NewRecord(kAccounts);
    const QString newKey = KeyOfRow(fresh, 0);
    EXPECT_EQ(newKey, key) << "the same rowid as before";
    EXPECT_TRUE(PasswordOf(fresh, newKey).isEmpty());
}

TEST_F(Accounts, APlaintextPasswordInTheColumnIsMovedOutAndOverwritten)
{
    const QString key = AddAccount();
    ASSERT_EQ(RawDb::Exec(file, "UPDATE dbaccounts SET password = ?1 WHERE rowid = ?2", {kLegacy, key}), QString());
    ASSERT_TRUE(FileHolds(file, kLegacy));

    QFModelDB_DBCenter older(nullptr, &secrets);
    // This read does the whole migration: the column's text is written to the secret store, the
    // column is blanked and the password is answered. The three checks below look at each trace of
    // that.
    EXPECT_TRUE(PasswordOf(older, key) == kLegacy);
    EXPECT_TRUE(ItemHolds(key, kLegacy));
    EXPECT_EQ(ColumnOf(file, key), "");
    EXPECT_FALSE(FileHolds(file, kLegacy)) << "secure_delete overwrote the old text";
    // A repeated read must not write again, which shows that the migration happens once per
    // account and not on every read.
    const int writes = secrets.writes;
    EXPECT_TRUE(PasswordOf(older, key) == kLegacy) << "read from the secret store from now on";
    EXPECT_EQ(secrets.writes, writes);
    EXPECT_FALSE(AnyMessageHolds(ui.Messages(), {kLegacy}));
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST_F(Accounts, ACloneOfAnAccountWithAPlaintextColumnDoesNotCopyTheColumn)
{
    const QString key = AddAccount();
    ASSERT_EQ(RawDb::Exec(file, "UPDATE dbaccounts SET password = ?1 WHERE rowid = ?2", {kLegacy, key}), QString());
    store->MoveTo(kAccounts, key);
    // The original has not been read since the plaintext was planted, so cloning itself has to
    // move the password out of the column. Afterwards each account has an item of its own and both
    // columns are blank.
    store->CloneSelectedRecord(kAccounts);
    const QString copy = KeyOfRow(*store, 1);
    EXPECT_EQ(ColumnOf(file, copy), "");
    EXPECT_EQ(ColumnOf(file, key), "");
    EXPECT_TRUE(PasswordOf(*store, copy) == kLegacy);
    EXPECT_TRUE(PasswordOf(*store, key) == kLegacy);
    EXPECT_TRUE(ItemHolds(copy, kLegacy));
    EXPECT_TRUE(ItemHolds(key, kLegacy));
}

// The keyring is asked without running the event loop: a queued message
// box or the board's timer never runs in the middle of a model read.
TEST_F(Accounts, ReadingAndWritingAPasswordRunsNoOtherEvent)
{
    const QString key = AddAccount();
    int ran = 0;
    // Two kinds of waiting work, a queued call and a zero timer. If any password operation below
    // spun a nested event loop, one of them would run and raise the count.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { ++ran; }, Qt::QueuedConnection);
    QTimer::singleShot(0, QCoreApplication::instance(), [&] { ++ran; });
    store->SetDataForKey(kPassword, key, kSecret);
    EXPECT_TRUE(PasswordOf(*store, key) == kSecret);
    store->MoveTo(kAccounts, key);
    store->CloneSelectedRecord(kAccounts);
    store->MoveTo(kAccounts, key);
    store->DeleteSelectedRecord(kAccounts);
    EXPECT_EQ(ran, 0);
    // Delivers the queued call; the timer needs the event loop. The loop ends as soon as both have
    // run and gives up after 100 rounds of at most 10 ms, about a second.
    QCoreApplication::sendPostedEvents();
    for (int i = 0; i < 100 && ran < 2; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(ran, 2) << "both ran once the event loop did";
}

TEST_F(Accounts, OtherFieldsAreOrdinaryRecordFields)
{
    const QString key = AddAccount();
    // Counted after the account was added, because adding one already reaches the secret store.
    // Reads, writes and removals are summed so that any kind of call would show.
    const int calls = secrets.reads + secrets.writes + secrets.removals;
    store->SetDataForKey("dbaccounts.server", key, "db.example.invalid");
    store->SetDataForKey("dbaccounts.port", key, "13306");
    store->MoveTo(kAccounts, key);
    EXPECT_EQ(store->GetDataForKey("dbaccounts.server"), "db.example.invalid");
    EXPECT_EQ(store->GetDataForKey("dbaccounts.port"), "13306");
    EXPECT_EQ(secrets.reads + secrets.writes + secrets.removals, calls) << "only the password reaches the secret store";
}

// The keyring failing as the desktop's can (locked, or out of reach), for
// what the real one cannot be made to do within one test: fail, then work
// again. The stand-in answers as the real one does (SecretStoreCases).
class AccountsOnAFailingKeyring : public AccountStoreFixture {
protected:
    // The in-memory store needs no keyring session, so nothing is required before opening.
    void SetUp() override { OpenStore(secrets); }
    // Counts the rows in the file and not in the model, so a refused change that had still reached
    // the database would show.
    QString Count() { return RawDb::Rows(file, "SELECT count(*) FROM dbaccounts").value(0).value(0); }
    QString ItemKey(const QString& key) const { return store->SecretKeyFor(key.toLongLong()); }

    MemorySecretStore secrets;
};

TEST_F(AccountsOnAFailingKeyring, WithoutASecretStoreNothingIsSavedAndTheUserIsToldOnce)
{
    const QString key = AddAccount();
    ASSERT_EQ(RawDb::Exec(file, "UPDATE dbaccounts SET password = ?1 WHERE rowid = ?2", {kLegacy, key}), QString());
    const QString other = AddAccount();
    // Switched off only after both accounts exist, because adding an account needs a working store
    // to clear old items.
    secrets.state = MemorySecretStore::State::Unreachable;
    view.events.clear();
    ui.Clear();

    // Typing, one keystroke at a time.
    for (const QString& typed : {QString("s"), QString("s3"), QString("s3c")})
        store->SetDataForKey(kPassword, other, typed);
    // Three failed saves, one message: a user who types on is not interrupted at each keystroke.
    EXPECT_EQ(ui.Messages(), QStringList({kNotSaved}));
    EXPECT_TRUE(view.events.isEmpty());
    EXPECT_EQ(ColumnOf(file, other), "<NULL>") << "never written to the column instead";
    EXPECT_TRUE(secrets.items.isEmpty());

    // The older plaintext stays where it is and is still answered.
    ui.Clear();
    EXPECT_TRUE(PasswordOf(*store, key) == kLegacy);
    EXPECT_TRUE(ColumnOf(file, key) == kLegacy);
    // The earlier message about saving does not silence this one about reading. The answer still
    // comes from the column, which is left untouched because blanking it without a stored item
    // would lose the password.
    EXPECT_EQ(ui.Messages(), QStringList({kNotRead}));

    // An account whose item cannot be removed is kept.
    ui.Clear();
    store->MoveTo(kAccounts, other);
    // This account never had a password saved, but with the store out of reach that cannot be
    // confirmed, so it is kept as well.
    store->DeleteSelectedRecord(kAccounts);
    EXPECT_EQ(ui.Messages(), QStringList({kNotDeleted}));
    EXPECT_EQ(Count(), "2");
    EXPECT_TRUE(view.events.isEmpty());

    // Once the store works again, so does saving.
    secrets.state = MemorySecretStore::State::Working;
    ui.Clear();
    store->SetDataForKey(kPassword, other, kSecret);
    // The events were last cleared before the failures and checked to be empty since, so this
    // single entry comes from the save that worked.
    EXPECT_EQ(view.events, QStringList({"selected"}));
    EXPECT_TRUE(PasswordOf(*store, other) == kSecret);
    EXPECT_TRUE(ui.Messages().isEmpty());
}

// A refused write or removal is shown with the keyring's reason, and the
// accounts stay as they were: no account without the password it should
// have, none that could inherit an old one.
TEST_F(AccountsOnAFailingKeyring, ALockedKeyringRefusesAndTheAccountsStayAsTheyWere)
{
    const QString kept = AddAccount();
    const QString typedInto = AddAccount();
    store->SetDataForKey(kPassword, kept, kSecret);
    // An item left under the rowid the next account would get.
    const QString next = QString::number(typedInto.toLongLong() + 1);
    secrets.items.insert(ItemKey(next), kLegacy);
    secrets.state = MemorySecretStore::State::Locked;
    // Cleared once for all four refusals; the single check after the last one covers them
    // together.
    view.events.clear();
    ui.Clear();
    const QString reason = QStringLiteral("\n\n") + MemorySecretStore::kLockedReason;

    // A write.
    store->SetDataForKey(kPassword, typedInto, QStringLiteral("typed"));
    EXPECT_EQ(ui.Messages(), QStringList({"The password could not be saved: the desktop's secret store is not "
                                          "available." + reason}));
    EXPECT_FALSE(secrets.items.contains(ItemKey(typedInto)));

    // A removal with the account.
    ui.Clear();
    store->MoveTo(kAccounts, kept);
    store->DeleteSelectedRecord(kAccounts);
    EXPECT_EQ(ui.Messages(), QStringList({kNotDeletedLocked}));
    EXPECT_EQ(Count(), "2");
    // The item outlives the refused deletion together with its account, so the two still match
    // once the keyring is unlocked.
    EXPECT_TRUE(secrets.items.value(ItemKey(kept)) == kSecret);

    // A removal of what a new account would inherit.
    ui.Clear();
    store->NewRecord(kAccounts);
    EXPECT_EQ(ui.Messages(), QStringList({kNotAdded + reason}));
    // No row remains from the refused attempt: an account that cannot be cleared of an old
    // password is not kept.
    EXPECT_EQ(Count(), "2");
    EXPECT_TRUE(secrets.items.contains(ItemKey(next)));

    // A copy that could not get its password.
    ui.Clear();
    store->MoveTo(kAccounts, kept);
    store->CloneSelectedRecord(kAccounts);
    EXPECT_EQ(ui.Messages(), QStringList({kNotCloned + reason}));
    EXPECT_EQ(Count(), "2");
    EXPECT_TRUE(view.events.isEmpty()) << "nothing changed, so nothing was notified";
    EXPECT_FALSE(AnyMessageHolds(ui.Messages(), {kSecret, kLegacy}));

    // Unlocked, each goes through.
    secrets.state = MemorySecretStore::State::Working;
    ui.Clear();
    // With rowids 1 and 2 in use, the new account gets 3 and its stale item is removed, the clone
    // gets 4 and is row 3 counted from 0, and deleting the first leaves three accounts.
    store->NewRecord(kAccounts);
    EXPECT_EQ(Count(), "3");
    EXPECT_FALSE(secrets.items.contains(ItemKey(next)));
    EXPECT_TRUE(PasswordOf(*store, next).isEmpty());
    store->MoveTo(kAccounts, kept);
    store->CloneSelectedRecord(kAccounts);
    EXPECT_EQ(Count(), "4");
    EXPECT_TRUE(PasswordOf(*store, KeyOfRow(*store, 3)) == kSecret);
    store->MoveTo(kAccounts, kept);
    store->DeleteSelectedRecord(kAccounts);
    EXPECT_EQ(Count(), "3");
    EXPECT_FALSE(secrets.items.contains(ItemKey(kept)));
    EXPECT_TRUE(ui.Messages().isEmpty());
}

// The desktop's own secret store, in the private keyring session.

TEST(DesktopSecretStore, AccountPasswordsLiveThereAndFollowCloneDeleteAndMigration)
{
    REQUIRE_PRIVATE_KEYRING();
    TempHome home;
    RecordingUserInterface ui;
    SecretServiceStore keyring;
    QString file;
    QString key;
    QString copy;
    qint64 fileId = 0;
    {
        // No secret store is passed, so the model uses its default one. The separate keyring
        // object above looks at the same items from outside. The block closes this model, so the
        // next one cannot answer from anything held in memory.
        QFModelDB_DBCenter store(nullptr);
        file = store.DatabaseFile();
        fileId = store.FileId();
        ui.Clear();
        store.NewRecord(kAccounts);
        key = KeyOfRow(store, 0);
        store.SetDataForKey(kPassword, key, kSecret);
        EXPECT_EQ(ColumnOf(file, key), "<NULL>");
        store.MoveTo(kAccounts, key);
        store.CloneSelectedRecord(kAccounts);
        copy = KeyOfRow(store, 1);
    }
    {
        QFModelDB_DBCenter reopened(nullptr);
        EXPECT_EQ(reopened.FileId(), fileId);
        EXPECT_TRUE(PasswordOf(reopened, key) == kSecret);
        EXPECT_TRUE(PasswordOf(reopened, copy) == kSecret);

        QString secret;
        QString error;
        // The item must be readable before the deletion; otherwise NotFound afterwards would prove
        // nothing.
        ASSERT_EQ(keyring.Read(reopened.SecretKeyFor(copy.toLongLong()), secret, error), SecretStore::Result::Ok)
            << error.toStdString();
        reopened.MoveTo(kAccounts, copy);
        reopened.DeleteSelectedRecord(kAccounts);
        EXPECT_EQ(keyring.Read(reopened.SecretKeyFor(copy.toLongLong()), secret, error), SecretStore::Result::NotFound);
        EXPECT_TRUE(PasswordOf(reopened, key) == kSecret);

        // A plaintext column from an older version moves into the keyring.
        reopened.NewRecord(kAccounts);
        // Row 1, because the copy was deleted and only the first account stands before the new
        // one.
        const QString older = KeyOfRow(reopened, 1);
        ASSERT_EQ(RawDb::Exec(file, "UPDATE dbaccounts SET password = ?1 WHERE rowid = ?2", {kLegacy, older}), QString());
        EXPECT_TRUE(PasswordOf(reopened, older) == kLegacy);
        EXPECT_EQ(ColumnOf(file, older), "");
        EXPECT_FALSE(FileHolds(file, kLegacy));
        ASSERT_EQ(keyring.Read(reopened.SecretKeyFor(older.toLongLong()), secret, error), SecretStore::Result::Ok);
        EXPECT_TRUE(secret == kLegacy);
    }
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(" | ").toStdString();
}

TEST(DesktopSecretStore, AReCreatedFileNeverHandsOutAnOldPassword)
{
    REQUIRE_PRIVATE_KEYRING();
    TempHome home;
    RecordingUserInterface ui;
    QString file;
    QString key;
    {
        QFModelDB_DBCenter store(nullptr);
        file = store.DatabaseFile();
        store.NewRecord(kAccounts);
        key = KeyOfRow(store, 0);
        store.SetDataForKey(kPassword, key, kSecret);
    }
    ASSERT_TRUE(QFile::remove(file));
    QFModelDB_DBCenter fresh(nullptr);
    fresh.NewRecord(kAccounts);
    // Asserted and not just expected: without the same rowid the check below would not test the
    // old password at all.
    ASSERT_EQ(KeyOfRow(fresh, 0), key);
    EXPECT_TRUE(PasswordOf(fresh, key).isEmpty());
}

// The real secret store out of reach: the probe's session bus address leads
// nowhere, so no Secret Service can be reached.
TEST(DesktopSecretStore, UnreachableKeepsPasswordsOutOfTheFileAndTellsTheUser)
{
    TempHome home;
    QString file;
    QString legacy;
    QString fresh;
    {
        RecordingUserInterface ui;
        // Lets the accounts be prepared without touching a keyring. The block then closes the
        // database before the column is filled and the probe opens the file in its own process.
        MemorySecretStore unused;
        QFModelDB_DBCenter store(nullptr, &unused);
        file = store.DatabaseFile();
        store.NewRecord(kAccounts);
        store.NewRecord(kAccounts);
        legacy = KeyOfRow(store, 0);
        fresh = KeyOfRow(store, 1);
        store.SetDataForKey("dbaccounts.title", legacy, "legacy");
        store.SetDataForKey("dbaccounts.title", fresh, "fresh");
    }
    ASSERT_EQ(RawDb::Exec(file, "UPDATE dbaccounts SET password = ?1 WHERE rowid = ?2", {kLegacy, legacy}), QString());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.Root() + "/no-bus-here");
    // The probe gets the passwords through its environment and reports yes or no about them, so
    // its report need not contain either one.
    environment.insert("NORVANE_PROBE_LEGACY", kLegacy);
    environment.insert("NORVANE_PROBE_TYPED", kSecret);
    const ProbeResult probe = RunProbe({"secrets-unavailable"}, environment, false);
    ASSERT_TRUE(probe.ran) << probe.failure.toStdString();
    EXPECT_TRUE(probe.report.value("legacyReadMatches").toBool()) << "the older plaintext is still answered";
    EXPECT_TRUE(probe.report.value("freshReadsEmpty").toBool());
    EXPECT_EQ(probe.report.value("countAfterDelete").toInt(), 2) << "an account whose item may remain is kept";
    EXPECT_FALSE(probe.report.value("passwordShown").toBool());
    const QStringList events = probe.Events();
    // One message each for the read, the save and the deletion, in that order. The count is
    // asserted first because the checks below index the list.
    ASSERT_EQ(events.size(), 3) << events.join(" | ").toStdString();
    // Compared by their beginning, since the reason that follows comes from the system and its
    // wording may differ.
    EXPECT_TRUE(events.at(0).startsWith(
        "The saved password could not be read: the desktop's secret store is not available.\n\n"));
    EXPECT_TRUE(events.at(1).startsWith("The password could not be saved: the desktop's secret store is not available.\n\n"));
    EXPECT_TRUE(events.at(2).startsWith(
        "The account was not deleted: its password could not be removed from the desktop's secret store."));
    EXPECT_TRUE(ColumnOf(file, legacy) == kLegacy) << "not moved, so not lost";
    EXPECT_EQ(ColumnOf(file, fresh), "<NULL>");
    EXPECT_FALSE(FileHolds(file, kSecret));
}

// The desktop's keyring locked, in a session and keyring of the probe's own:
// every refused write or removal is shown with the keyring's reason, typing
// is told once, and the accounts and their items stay as they were.
TEST(DesktopSecretStore, ALockedKeyringRefusesAndTheAccountsStayAsTheyWere)
{
    REQUIRE_PRIVATE_KEYRING();
    TempHome home;
    const SessionChild child = RunInOwnKeyringSession(QStringLiteral(NORVANE_RECORDS_PROBE), {"locked-keyring"});
    ASSERT_TRUE(child.finished) << child.Output().toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.Output().toStdString();
    // Output that is not valid JSON gives an empty object, in which "prepared" reads as false, so
    // the assertion below also catches a broken report.
    const QJsonObject report = QJsonDocument::fromJson(child.standardOutput.toUtf8()).object();
    ASSERT_TRUE(report.value("prepared").toBool()) << child.Output().toStdString();
    QStringList events;
    for (const QJsonValue& value : report.value("events").toArray())
        events << value.toString();
    // In the order the probe makes its attempts: save, delete, add, clone. Typing that was
    // reported more than once would make the sizes differ.
    const QStringList starts = {
        "The password could not be saved: the desktop's secret store is not available.\n\n",
        "The account was not deleted: its password could not be removed from the desktop's secret store.\n\n",
        "The account was not added: the desktop's secret store could not make sure that no older password is left "
        "under its number.\n\n",
        "The account was not cloned: its password could not be copied in the desktop's secret store.\n\n"};
    ASSERT_EQ(events.size(), starts.size()) << events.join(" | ").toStdString();
    for (int i = 0; i < starts.size(); ++i) {
        EXPECT_TRUE(events.at(i).startsWith(starts.at(i))) << events.at(i).toStdString();
        // Looks at the text after the fixed beginning alone, so the match has to come from the
        // reason and not from the sentence.
        EXPECT_TRUE(events.at(i).mid(starts.at(i).size()).contains("locked")) << "the keyring's reason: "
                                                                              << events.at(i).toStdString();
    }
    EXPECT_EQ(report.value("count").toInt(), 2);
    EXPECT_EQ(report.value("keptItem").toString(), "locked") << "still there";
    // "locked" stands for an item that exists but cannot be read, "none" for no item: the refused
    // save left nothing behind, while the kept and the stale item are both still there.
    EXPECT_EQ(report.value("typedItem").toString(), "none");
    EXPECT_EQ(report.value("staleItem").toString(), "locked") << "still there, and no account took its rowid";
}
