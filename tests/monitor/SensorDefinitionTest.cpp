#include <gtest/gtest.h>

#include <QMutexLocker>
#include <QProcess>
#include <QProcessEnvironment>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "MonitorFakes.h"
#include "framework/base/NumberText.h"
#include "monitor/EngineLock.h"
#include "monitor/QFServerDefintion.h"
#include "support/FixedClock.h"
#include "support/RecordingUserInterface.h"

namespace {

// Whether a thread other than the caller could take the engine's lock now.
bool LockFreeForOtherThreads()
{
    return std::async(std::launch::async, [] {
               if (!EngineLock().tryLock())
                   return false;
               EngineLock().unlock();
               return true;
           }).get();
}

QString DecodeSaved(const Variant& value)
{
    QString text = value.toString();
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return QString::fromUtf8(QByteArray::fromBase64(text.toLatin1()));
}

QDateTime At(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace

TEST(SensorDefinition, NewDefinitionHoldsTheDefaultsOnly)
{
    QFServerDefintion d;
    EXPECT_EQ(d.GetProperty(SensorProperty::Status), "new");
    EXPECT_EQ(d.GetProperty(SensorProperty::Kind), "typeUndefined");
    EXPECT_EQ(d.GetProperty(SensorProperty::Name), "[unnamed]");
    EXPECT_EQ(d.GetProperty(SensorProperty::Address), "-");
    for (int number : {0, -1, 3, 6, 11, 14, 21, 22, 23, 30, 31, 40, 50, 51, 52, 53, 100, 101, 1002}) {
        EXPECT_EQ(d.GetProperty(number), "") << number;
        EXPECT_FALSE(d.HasProperty(number)) << number;
    }
    EXPECT_FALSE(d.GetDownSinceDate().has_value());
    EXPECT_TRUE(d.GetHistory().isEmpty());
}

TEST(SensorDefinition, SettingANumberAgainKeepsTheLastTextAndNeverRemovesIt)
{
    QFServerDefintion d;
    d.SetProperty(52, QStringLiteral("http://127.0.0.1/a"));
    d.SetProperty(52, QStringLiteral("http://127.0.0.1/b"));
    EXPECT_EQ(d.GetProperty(52), "http://127.0.0.1/b");
    d.SetProperty(52, QString());
    EXPECT_TRUE(d.HasProperty(52));
    EXPECT_EQ(d.GetProperty(52), "");
    d.SetProperty(SensorProperty::Status, SensorStatus::Up);
    EXPECT_EQ(d.GetProperty(5), "up");
}

TEST(SensorDefinition, StoredNumbersReadBackAsTheSameNumber)
{
    const struct {
        double value;
        const char* text;  // nullptr: any text that reads back exactly
    } cases[] = {
        {80, "80"},
        {-3, "-3"},
        {0, "0"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1709999999.123456, nullptr},
        {1e-7, nullptr},
        {123456789012.34568, nullptr},
        {1e20, nullptr},
    };
    for (const auto& c : cases) {
        QFServerDefintion d;
        d.SetProperty(SensorProperty::CheckTime, c.value);
        const QString text = d.GetProperty(SensorProperty::CheckTime);
        if (c.text) {
            EXPECT_EQ(text, c.text);
        }
        EXPECT_FALSE(text.contains(QLatin1Char('e'))) << text.toStdString();
        EXPECT_EQ(Val(text), c.value) << text.toStdString();
        d.SaveCurrentToPrevious();
        EXPECT_EQ(Val(d.GetPreviousProperty(SensorProperty::CheckTime)), c.value);
    }
}

TEST(SensorDefinition, PreviousValuesAreTheTextsOfTheLastCopy)
{
    QFServerDefintion d;
    EXPECT_FALSE(d.HasPreviousProperty(SensorProperty::Status));
    d.SaveCurrentToPrevious();
    EXPECT_EQ(d.GetPreviousProperty(5), "new");
    EXPECT_EQ(d.GetPreviousProperty(20), "typeUndefined");
    EXPECT_EQ(d.GetPreviousProperty(1), "[unnamed]");
    EXPECT_EQ(d.GetPreviousProperty(2), "-");
    EXPECT_FALSE(d.HasPreviousProperty(14));

    d.SetProperty(5, QStringLiteral("up"));
    d.SetProperty(14, QStringLiteral("1200"));
    EXPECT_EQ(d.GetPreviousProperty(5), "new");  // only a copy moves them
    EXPECT_FALSE(d.HasPreviousProperty(14));
    d.SaveCurrentToPrevious();
    EXPECT_EQ(d.GetPreviousProperty(5), "up");
    EXPECT_EQ(d.GetPreviousProperty(14), "1200");
    d.SetProperty(14, QStringLiteral("1500"));
    EXPECT_EQ(d.GetPreviousProperty(14), "1200");
    EXPECT_EQ(d.GetProperty(14), "1500");
}

TEST(SensorDefinition, HistoryKeepsTheNewest201ValuesOldestFirst)
{
    QFServerDefintion d;
    for (int i = 1; i <= 202; ++i)
        d.PushValue(QString::number(i));
    const QStringList history = d.GetHistory();
    ASSERT_EQ(history.size(), 201);
    EXPECT_EQ(history.first(), "2");
    EXPECT_EQ(history.last(), "202");
}

TEST(SensorDefinition, HistoryEntriesKeepTheFirstThousandCharacters)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // two UTF-16 units
    const struct {
        const char* label;
        QString pushed;
        QString kept;
    } cases[] = {
        {"a short reply stays exactly as it came", QStringLiteral("42\n"), QStringLiteral("42\n")},
        {"an empty one too", QString(), QString()},
        {"1000 characters are kept whole", QString(1000, QLatin1Char('a')), QString(1000, QLatin1Char('a'))},
        {"the 1001st goes", QString(1001, QLatin1Char('b')), QString(1000, QLatin1Char('b'))},
        {"a pair of surrogates is never split", QStringLiteral("x") + emoji.repeated(600),
         QStringLiteral("x") + emoji.repeated(499)},
        {"a pair that ends at 1000 stays", emoji.repeated(600), emoji.repeated(500)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QFServerDefintion d;
        d.PushValue(c.pushed);
        ASSERT_EQ(d.GetHistory().size(), 1);
        EXPECT_EQ(d.GetHistory().first(), c.kept);
        EXPECT_EQ(QFServerDefintion::KeptReplyText(c.pushed), c.kept);
    }
}

TEST(SensorDefinition, HeldTextBytesCountEveryTextAtItsAllocatedSize)
{
    QFServerDefintion d;
    const qsizetype fresh = d.HeldTextBytes();
    EXPECT_GT(fresh, 0);
    // A text cut from a far larger one holds no more than its own length.
    QString huge(1024 * 1024, QLatin1Char('z'));
    d.PushValue(huge);
    huge.clear();
    EXPECT_LT(d.HeldTextBytes() - fresh, 2 * 1024);
    EXPECT_GE(d.HeldTextBytes() - fresh, 2000);
    d.SetProperty(SensorProperty::URL, QString(500, QLatin1Char('u')));
    d.SaveCurrentToPrevious();
    EXPECT_GE(d.HeldTextBytes() - fresh, 2000 + 2 * 1000);
}

TEST(SensorDefinition, DownSinceDateSendsOneNoticePerChangeOfDownness)
{
    RecordingNotifier notifier;
    FixedClock clock;
    QFServerDefintion d;
    d.SetProperty(SensorProperty::Name, QStringLiteral("Web"));

    d.SetDownSinceDate(std::nullopt);  // not down: nothing
    EXPECT_TRUE(notifier.Notices().isEmpty());

    d.SetDownSinceDate(At("2026-03-04 05:06:07"));
    d.SetDownSinceDate(At("2026-03-04 05:07:00"));  // still down: first date stays
    ASSERT_TRUE(d.GetDownSinceDate().has_value());
    EXPECT_EQ(*d.GetDownSinceDate(), At("2026-03-04 05:06:07"));
    EXPECT_EQ(notifier.Notices(), QStringList{"DOWN since: 2026-03-04 05:06:07Web"});

    // A "noStatus" check in between does not touch the date. The UP notice
    // carries the time of the call, not the down date.
    clock.SetNow(At("2026-03-05 10:00:09"));
    d.SetDownSinceDate(std::nullopt);
    EXPECT_FALSE(d.GetDownSinceDate().has_value());
    EXPECT_EQ(notifier.Notices(), (QStringList{"DOWN since: 2026-03-04 05:06:07Web", "UP since: 2026-03-05 10:00:09Web"}));

    d.SetDownSinceDate(std::nullopt);
    EXPECT_EQ(notifier.Notices().size(), 2);
}

TEST(SensorDefinition, NoticeNamesTheSensorAsItIsThenAndIsSentOutsideTheLock)
{
    RecordingNotifier notifier;
    bool lockFree = false;
    notifier.OnNotice([&] { lockFree = LockFreeForOtherThreads(); });
    QFServerDefintion d;
    d.SetDownSinceDate(At("2026-01-02 03:04:05"));
    EXPECT_EQ(notifier.Notices(), QStringList{"DOWN since: 2026-01-02 03:04:05[unnamed]"});
    EXPECT_TRUE(lockFree);
}

TEST(SensorDefinition, SavedFormOfANewDefinitionHoldsItsFiveDefaults)
{
    QFServerDefintion d;
    const DictionaryRef saved = d.GetDictionary();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Count(), 5);
    EXPECT_EQ(DecodeSaved(saved->Value(1)), "[unnamed]");
    EXPECT_EQ(DecodeSaved(saved->Value(2)), "-");
    EXPECT_EQ(DecodeSaved(saved->Value(5)), "new");
    EXPECT_EQ(DecodeSaved(saved->Value(20)), "typeUndefined");
    EXPECT_EQ(DecodeSaved(saved->Value(QStringLiteral("kType"))), "sensor");
    EXPECT_EQ(saved->Value(QStringLiteral("kType")).toString(), "c2Vuc29y");
    // Number keys are numbers, not their text.
    EXPECT_FALSE(saved->HasKey(QStringLiteral("1")));
    for (int i = 0; i < saved->Count(); ++i) {
        const Variant key = saved->Key(i);
        EXPECT_TRUE(VariantKind::IsInteger(key) || key.toString() == "kType");
    }
}

TEST(SensorDefinition, SavedFormReloadsToEveryPropertyButTheAccount)
{
    QFServerDefintion d;
    d.SetProperty(SensorProperty::Kind, SensorKind::HTTPPing);
    d.SetProperty(SensorProperty::Name, QStringLiteral("Ünïcødé ✓ name"));
    d.SetProperty(SensorProperty::URL, QStringLiteral("http://127.0.0.1:8080/index.html"));
    d.SetProperty(SensorProperty::UserId, QStringLiteral("admin"));
    d.SetProperty(SensorProperty::Password, QStringLiteral("s3cret"));
    d.SetProperty(SensorProperty::CheckTime, 1709999999.25);
    d.SetProperty(SensorProperty::ReplyText, QString());
    d.PushValue(QStringLiteral("12"));
    d.SetDownSinceDate(At("2026-01-02 03:04:05"));

    const DictionaryRef saved = d.GetDictionary();
    EXPECT_FALSE(saved->HasKey(SensorProperty::UserId));
    EXPECT_FALSE(saved->HasKey(SensorProperty::Password));
    // Re-loading: every saved entry decodes to the property's text form.
    QFServerDefintion reloaded;
    for (int i = 0; i < saved->Count(); ++i) {
        const Variant key = saved->Key(i);
        if (VariantKind::IsInteger(key))
            reloaded.SetProperty(key.toInt(), DecodeSaved(saved->ValueAt(i)));
    }
    for (int number : {1, 2, 5, 20, 23, 40, 52}) {
        EXPECT_TRUE(reloaded.HasProperty(number)) << number;
        EXPECT_EQ(reloaded.GetProperty(number), d.GetProperty(number)) << number;
    }
    EXPECT_EQ(saved->Count(), 8);  // 1, 2, 5, 20, kType, 52, 23, 40
    EXPECT_FALSE(reloaded.HasProperty(SensorProperty::UserId));
    EXPECT_FALSE(reloaded.HasProperty(SensorProperty::Password));
    // The saved form is a new dictionary each time.
    saved->SetValue(1, QStringLiteral("changed"));
    EXPECT_EQ(DecodeSaved(d.GetDictionary()->Value(1)), "Ünïcødé ✓ name");
}

TEST(SensorDefinition, SavedFormKeepsTheOrderKeysWereFirstSetAndTellsZeroFromKType)
{
    QFServerDefintion d;
    d.SetProperty(SensorProperty::Port, QStringLiteral("80"));
    d.SetProperty(0, QStringLiteral("zero"));
    d.SetProperty(-7, QStringLiteral("minus seven"));
    d.SetProperty(SensorProperty::Name, QStringLiteral("renamed"));
    d.SetProperty(SensorProperty::Port, QStringLiteral("8080"));
    EXPECT_EQ(d.GetProperty(0), "zero");
    EXPECT_EQ(d.GetProperty(-7), "minus seven");

    const DictionaryRef saved = d.GetDictionary();
    const QList<Variant> expectedKeys = {5, 20, 1, 2, QStringLiteral("kType"), 30, 0, -7};
    ASSERT_EQ(saved->Count(), expectedKeys.size());
    for (int i = 0; i < saved->Count(); ++i) {
        EXPECT_TRUE(VariantKind::SameKey(saved->Key(i), expectedKeys[i])) << i;
        EXPECT_EQ(saved->Key(i).typeId(), expectedKeys[i].typeId()) << i;
    }
    EXPECT_EQ(DecodeSaved(saved->Value(QStringLiteral("kType"))), "sensor");
    EXPECT_EQ(DecodeSaved(saved->Value(0)), "zero");
    EXPECT_EQ(DecodeSaved(saved->Value(1)), "renamed");
    EXPECT_EQ(DecodeSaved(saved->Value(30)), "8080");

    d.SaveCurrentToPrevious();
    EXPECT_EQ(d.GetPreviousProperty(0), "zero");
    EXPECT_EQ(d.GetPreviousProperty(30), "8080");
    // Starting over drops every key but the defaults, previous values too.
    d.Constructor();
    EXPECT_FALSE(d.HasProperty(0));
    EXPECT_FALSE(d.HasPreviousProperty(30));
    EXPECT_EQ(d.GetDictionary()->Count(), 5);
}

TEST(SensorDefinition, SavedBase64IsBrokenIntoLinesOf76)
{
    const struct {
        int bytes;
        QList<int> lineLengths;
    } cases[] = {
        {57, {76}},
        {58, {76, 4}},
        {114, {76, 76}},
        {115, {76, 76, 4}},
    };
    for (const auto& c : cases) {
        QFServerDefintion d;
        d.SetProperty(101, QString(c.bytes, QLatin1Char('x')));
        const QString saved = d.GetDictionary()->Value(101).toString();
        QList<int> lengths;
        for (const QString& line : saved.split(QStringLiteral("\r\n")))
            lengths.append(line.size());
        EXPECT_EQ(lengths, c.lineLengths) << c.bytes;
        EXPECT_EQ(DecodeSaved(saved), QString(c.bytes, QLatin1Char('x')));
    }
}

TEST(SensorDefinition, ShellCommandQuotesTheAddressAsOneWord)
{
    const struct {
        const char* address;
        const char* command;
        const char* sent;
    } cases[] = {
        {"127.0.0.1", "ping -c 1 %s", "ping -c 1 '127.0.0.1'\n"},
        {"host.local", "ssh %s; traceroute %S", "ssh 'host.local'; traceroute 'host.local'\n"},
        {"http://127.0.0.1/x?a=1&b=2#c", "curl %s", "curl 'http://127.0.0.1/x?a=1&b=2#c'\n"},
        {"localhost", "uptime", "uptime\n"},
        // Text put in is not searched again for the placeholder.
        {"http://h/%s", "echo %s %s", "echo 'http://h/%s' 'http://h/%s'\n"},
        // A URL's user name and password never reach the transcript.
        {"http://admin:pw@127.0.0.1:8080/status", "curl %s", "curl 'http://127.0.0.1:8080/status'\n"},
        {"[::1]:80", "nc %s", "nc '[::1]:80'\n"},
    };
    for (const auto& c : cases) {
        RecordingUserInterface ui;
        RecordingShellTarget target;
        QFServerDefintion d;
        d.SetProperty(SensorProperty::Address, QString::fromUtf8(c.address));
        d.PerformShellCommand(QString::fromUtf8(c.command));
        EXPECT_EQ(target.Calls(), (QStringList{"show", "title Workbench Transcript",
                                               QStringLiteral("command ") + QString::fromUtf8(c.sent)}))
            << c.address;
        EXPECT_TRUE(ui.Messages().isEmpty());
    }
}

TEST(SensorDefinition, ShellCommandRefusesAnAddressThatIsNotPlain)
{
    const char* const refused[] = {
        "-",  // the default address of simple HTTP and generic sensors
        "", "a b", "it's", "say\"hi\"", "$(reboot)", "${HOME}", "`id`", "-oProxyCommand=x",
        "host\tname", "host\nname", "host\rname", "a\u00A0b", "x\u202Ey",
        // What a shell reads even inside the command's own quotes, and
        // host names outside ASCII (they go in punycode).
        "h;o|s&t", "a>b", "http://h/a;b", "m\u00FCnchen.example",
    };
    for (const char* address : refused) {
        RecordingUserInterface ui;
        RecordingShellTarget target;
        QFServerDefintion d;
        d.SetProperty(SensorProperty::Address, QString::fromUtf8(address));
        d.PerformShellCommand(QStringLiteral("ping %s"));
        EXPECT_EQ(ui.Messages().size(), 1) << address;
        EXPECT_EQ(target.Provided(), 0) << address;
        EXPECT_TRUE(target.Calls().isEmpty()) << address;

        // Without the placeholder the address is not used, so nothing is refused.
        d.PerformShellCommand(QStringLiteral("uptime"));
        EXPECT_EQ(target.Commands(), QStringList{"uptime\n"}) << address;
        EXPECT_EQ(ui.Messages().size(), 1) << address;
    }
}

TEST(SensorDefinition, QuotedAddressReachesARealShellAsOneUnchangedWord)
{
    const char* const addresses[] = {
        "http://127.0.0.1/a?b=1&c=%20#x~[y]@z=1+2,3",
        "[fe80::1%eth0]:8080",
        "host%s",
    };
    for (const char* address : addresses) {
        RecordingShellTarget target;
        QFServerDefintion d;
        d.SetProperty(SensorProperty::Address, QString::fromUtf8(address));
        d.PerformShellCommand(QStringLiteral("set -- %s; [ $# = 1 ] && [ \"$1\" = \"$EXPECTED\" ] && echo same"));
        ASSERT_EQ(target.Commands().size(), 1);

        QProcess shell;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("EXPECTED"), QString::fromUtf8(address));
        shell.setProcessEnvironment(env);
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), target.Commands().first()});
        ASSERT_TRUE(shell.waitForFinished(10000));
        EXPECT_EQ(shell.readAllStandardOutput(), "same\n") << address;
    }
}

TEST(SensorDefinition, ShellCommandWithoutATranscriptDoesNothingAndHoldsNoLockForTheWindow)
{
    {
        RecordingUserInterface ui;
        QFServerDefintion d;
        d.SetProperty(SensorProperty::Address, QStringLiteral("127.0.0.1"));
        d.PerformShellCommand(QStringLiteral("ping %s"));  // no provider registered
        EXPECT_TRUE(ui.Messages().isEmpty());
    }
    RecordingShellTarget target;
    int freeCalls = 0;
    target.OnCall([&] { freeCalls += LockFreeForOtherThreads() ? 1 : 0; });
    QFServerDefintion d;
    d.SetProperty(SensorProperty::Address, QStringLiteral("127.0.0.1"));
    d.PerformShellCommand(QStringLiteral("ping %s"));
    EXPECT_EQ(target.Calls().size(), 3);
    EXPECT_EQ(freeCalls, 3);
}

TEST(SensorDefinition, OperationsRunWhileTheCallerHoldsTheLock)
{
    // The board and the engine call sensor operations inside their own hold.
    RecordingNotifier notifier;
    QMutexLocker locker(&EngineLock());
    QFServerDefintion d;
    d.SetProperty(SensorProperty::Status, SensorStatus::Down);
    d.SaveCurrentToPrevious();
    d.PushValue(QStringLiteral("1"));
    d.SetDownSinceDate(At("2026-01-02 03:04:05"));
    EXPECT_EQ(d.GetDictionary()->Count(), 5);
    EXPECT_EQ(notifier.Notices().size(), 1);
    EXPECT_FALSE(LockFreeForOtherThreads());
}

TEST(SensorDefinition, EveryOperationWaitsWhileAnotherThreadHoldsTheLock)
{
    RecordingNotifier notifier;
    QFServerDefintionRef d = QFServerDefintion::Create();
    d->SetProperty(SensorProperty::Kind, SensorKind::TCPWatcher);
    d->SetProperty(SensorProperty::Status, SensorStatus::Down);
    const std::vector<std::function<void()>> operations{
        [&] { d->GetProperty(1); },
        [&] { d->SetProperty(31, QStringLiteral("5")); },
        [&] { d->SetProperty(23, 12.5); },
        [&] { d->SaveCurrentToPrevious(); },
        [&] { d->PushValue(QStringLiteral("5")); },
        [&] { d->GetDownSinceDate(); },
        [&] { d->SetDownSinceDate(At("2026-01-02 03:04:05")); },
        [&] { d->GetDictionary(); },
        [&] { d->GetHistory(); },
    };
    std::atomic<int> finished{0};
    std::promise<void> release;
    std::promise<void> held;
    std::thread holder([&] {
        QMutexLocker locker(&EngineLock());
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    std::vector<std::thread> workers;
    for (const auto& operation : operations)
        workers.emplace_back([&, operation] {
            operation();
            ++finished;
        });
    // Nothing to wait for but time: none may finish while the lock is held.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(finished.load(), 0);
    release.set_value();
    holder.join();
    for (std::thread& w : workers)
        w.join();
    EXPECT_EQ(finished.load(), static_cast<int>(operations.size()));
}
