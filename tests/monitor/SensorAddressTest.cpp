#include <gtest/gtest.h>

#include "monitor/SensorAddress.h"

TEST(SensorAddress, QuotesAnyTextAsOneShellWord)
{
    const struct {
        const char* text;
        const char* quoted;
    } cases[] = {
        {"host", "'host'"},
        {"", "''"},
        {"it's", "'it'\\''s'"},
        {"''", "''\\'''\\'''"},
        {"a b", "'a b'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SensorAddress::QuoteShellWord(QString::fromUtf8(c.text)), QString::fromUtf8(c.quoted)) << c.text;
}

TEST(SensorAddress, StripsTheCredentialsOfAURL)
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
        EXPECT_EQ(SensorAddress::WithoutCredentials(QString::fromUtf8(c.text)), QString::fromUtf8(c.stripped)) << c.text;
}

TEST(SensorAddress, PlainAddressesAreHostsAddressesAndURLs)
{
    for (const char* plain : {"127.0.0.1", "::1", "[::1]:8080", "host-1.example", "http://127.0.0.1:8080/a?b=1&c=2",
                              "münchen.example", "h;o|s&t"})
        EXPECT_TRUE(SensorAddress::IsPlainAddress(QString::fromUtf8(plain))) << plain;
    for (const char* odd : {"", "-", "-x", "a b", " a", "a'", "a\"", "a$b", "a`b", "a\x01", "a\x7f"})
        EXPECT_FALSE(SensorAddress::IsPlainAddress(QString::fromUtf8(odd))) << odd;
}
