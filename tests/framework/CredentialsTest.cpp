// The one rule for credentials in texts that are logged, shown or handed to
// a shell.
#include <gtest/gtest.h>

#include "framework/base/Credentials.h"

TEST(Credentials, StripsTheCredentialsOfAnAddress)
{
    const struct {
        const char* text;
        const char* stripped;
    } cases[] = {
        {"http://user:pw@127.0.0.1/status", "http://127.0.0.1/status"},
        {"https://user@127.0.0.1", "https://127.0.0.1"},
        {"http://u:p@ss@127.0.0.1:81/a@b?c=@#@", "http://127.0.0.1:81/a@b?c=@#@"},
        {"http://127.0.0.1/a@b", "http://127.0.0.1/a@b"},
        {"user:pw@127.0.0.1", "127.0.0.1"},
        {"admin@host", "admin@host"},
        {"/path@x", "/path@x"},
        {"-", "-"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Credentials::Strip(QString::fromUtf8(c.text)), QString::fromUtf8(c.stripped)) << c.text;
}

TEST(Credentials, StripsEveryURLInAText)
{
    struct Case {
        const char* text;
        const char* stored;
    } cases[] = {
        {"http://admin:hunter2@127.0.0.1:8080/status?x=1", "http://127.0.0.1:8080/status?x=1"},
        {"https://user@127.0.0.1/", "https://127.0.0.1/"},
        {"http://u:p@ss@127.0.0.1", "http://127.0.0.1"},
        {"down at http://a:b@127.0.0.1/ and ftp://c:d@[::1]:21/x", "down at http://127.0.0.1/ and ftp://[::1]:21/x"},
        {"http://127.0.0.1/page?mail=a@b", "http://127.0.0.1/page?mail=a@b"},
        {"127.0.0.1", "127.0.0.1"},
        {"ops@example.invalid", "ops@example.invalid"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Credentials::Strip(QString::fromLatin1(c.text)), QString::fromLatin1(c.stored)) << c.text;
}

TEST(Credentials, StripsBothFormsWordByWord)
{
    const struct {
        const char* text;
        const char* stripped;
    } cases[] = {
        {"ssh to root:pw@127.0.0.1 failed", "ssh to 127.0.0.1 failed"},
        {"root:pw@127.0.0.1/x and http://a:b@[::1]/y", "127.0.0.1/x and http://[::1]/y"},
        {"mail ops@example.invalid at 10:30", "mail ops@example.invalid at 10:30"},
        {"a:b@c@127.0.0.1", "127.0.0.1"},
        {"http://127.0.0.1/?next=http://u:p@127.0.0.2/", "http://127.0.0.1/?next=http://127.0.0.2/"},
        {"://u:p@127.0.0.1", "://127.0.0.1"},
        {"tab\tu:p@h\nnext", "tab\th\nnext"},
    };
    for (const auto& c : cases) {
        const QString stripped = Credentials::Strip(QString::fromUtf8(c.text));
        EXPECT_EQ(stripped, QString::fromUtf8(c.stripped)) << c.text;
        EXPECT_EQ(Credentials::Strip(stripped), stripped) << c.text;
    }
}
