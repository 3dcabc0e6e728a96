// The desktop's secret store over the Secret Service: one table of cases
// that it and the tests' in-memory store both answer alike, the item
// layout a user's keyring already holds, and a locked or unreachable
// keyring, each in a process and keyring of its own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>

#include "framework/store/SecretServiceStore.h"
#include "support/MemorySecretStore.h"
#include "support/PrivateKeyring.h"
#include "support/SecretStoreCases.h"

namespace {

const char kCaseVariable[] = "NORVANE_SECRET_STORE_CASE";
const QString kChildFilter = QStringLiteral("--gtest_filter=SecretStoreChild.DISABLED_RunsTheNamedCase");
const QString kAlsoDisabled = QStringLiteral("--gtest_also_run_disabled_tests");

// Keys no other test and no earlier run uses.
QString UniquePrefix()
{
    return QStringLiteral("norvane-test/%1/").arg(QRandomGenerator::global()->generate64());
}

QString Run(QProcess& process)
{
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        return QStringLiteral("the child did not finish");
    }
    return QString();
}

// Runs itself, in a child, on the case named: a locked keyring in a keyring
// of its own, an unreachable one with a session bus that leads nowhere.
QString RunCaseInChild(const SecretStoreCase& c)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kCaseVariable), c.name);
    const QString self = QCoreApplication::applicationFilePath();
    int exitCode = -1;
    QString output;
    if (c.unreachable) {
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/norvane-bus"));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(self, {kChildFilter, kAlsoDisabled});
        if (const QString failure = Run(child); !failure.isEmpty())
            return failure;
        exitCode = child.exitCode();
        output = QString::fromUtf8(child.readAll());
    } else {
        const SessionChild child = RunInOwnKeyringSession(self, {kChildFilter, kAlsoDisabled}, environment);
        if (!child.finished)
            return QStringLiteral("the child did not finish: ") + child.Output();
        exitCode = child.exitCode;
        output = child.Output();
    }
    if (exitCode != 0 || !output.contains(QStringLiteral("[  PASSED  ] 1 test")))
        return QStringLiteral("the child failed:\n") + output;
    return QString();
}

class SecretStoreTable : public ::testing::TestWithParam<SecretStoreCase> {};

}  // namespace

TEST_P(SecretStoreTable, TheInMemoryStoreAnswersAsTheTableSays)
{
    const SecretStoreCase& c = GetParam();
    MemorySecretStore store;
    if (c.unreachable)
        store.state = MemorySecretStore::State::Unreachable;
    const QString mismatch = RunSecretStoreCase(store, c, UniquePrefix(), [&] {
        store.state = MemorySecretStore::State::Locked;
        return true;
    });
    EXPECT_TRUE(mismatch.isEmpty()) << mismatch.toStdString();
}

TEST_P(SecretStoreTable, TheSecretServiceAnswersAsTheTableSays)
{
    REQUIRE_PRIVATE_KEYRING();
    const SecretStoreCase& c = GetParam();
    const QString mismatch = c.NeedsOwnProcess() ? RunCaseInChild(c)
                                                 : [&] {
                                                       SecretServiceStore store;
                                                       return RunSecretStoreCase(store, c, UniquePrefix(), nullptr);
                                                   }();
    EXPECT_TRUE(mismatch.isEmpty()) << mismatch.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, SecretStoreTable, ::testing::ValuesIn(SecretStoreCases()),
                         [](const ::testing::TestParamInfo<SecretStoreCase>& info) { return info.param.name.toStdString(); });

// Runs only as the child of the case above, in its own session.
TEST(SecretStoreChild, DISABLED_RunsTheNamedCase)
{
    const SecretStoreCase* c = FindSecretStoreCase(qEnvironmentVariable(kCaseVariable));
    ASSERT_NE(c, nullptr);
    SecretServiceStore store;
    const QString mismatch = RunSecretStoreCase(store, *c, UniquePrefix(), LockDefaultKeyring);
    EXPECT_TRUE(mismatch.isEmpty()) << mismatch.toStdString();
}

// Items stay where earlier versions of the program put them (QtKeychain's
// text items: schema "org.qt.keychain", the key as "user", the service as
// "server", type "plaintext"), so that a user's keyring is read as it is.
TEST(SecretServiceStore, ReadsAndWritesTheItemLayoutAUsersKeyringHolds)
{
    REQUIRE_PRIVATE_KEYRING();
    const QString key = UniquePrefix() + QStringLiteral("dbaccounts/7/3");
    const QString service = QStringLiteral("Norvane");
    const QStringList attributes = {QStringLiteral("xdg:schema"), QStringLiteral("org.qt.keychain"),
                                    QStringLiteral("user"), key, QStringLiteral("server"), service,
                                    QStringLiteral("type"), QStringLiteral("plaintext")};
    // secret-tool prints an item's attributes to standard error.
    auto tool = [](const QStringList& arguments, const QByteArray& input) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("secret-tool"), arguments);
        process.write(input);
        process.closeWriteChannel();
        process.waitForFinished(10000);
        return process.exitCode() == 0 ? QString::fromUtf8(process.readAllStandardOutput()) : QStringLiteral("<failed>");
    };

    // An item as the keyring holds it from before.
    ASSERT_NE(tool(QStringList{QStringLiteral("store"), QStringLiteral("--label=Norvane")} + attributes, "older-Pa55"),
              "<failed>");
    SecretServiceStore store;
    QString secret;
    QString error;
    ASSERT_EQ(store.Read(key, secret, error), SecretStore::Result::Ok) << error.toStdString();
    EXPECT_TRUE(secret == QStringLiteral("older-Pa55"));

    // A write replaces that very item, in the same layout.
    ASSERT_EQ(store.Write(key, QStringLiteral("newer-Pa55"), error), SecretStore::Result::Ok) << error.toStdString();
    EXPECT_TRUE(tool(QStringList{QStringLiteral("lookup")} + attributes, QByteArray()) == QStringLiteral("newer-Pa55"));
    const QString listed = tool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("user"), key}, QByteArray());
    EXPECT_EQ(listed.count(QStringLiteral("attribute.user = ")), 1) << "one item, not a second one beside it";
    EXPECT_TRUE(listed.contains(QStringLiteral("label = Norvane\n")));

    EXPECT_EQ(store.Remove(key, error), SecretStore::Result::Ok) << error.toStdString();
    EXPECT_EQ(tool(QStringList{QStringLiteral("lookup")} + attributes, QByteArray()), "<failed>");
}
