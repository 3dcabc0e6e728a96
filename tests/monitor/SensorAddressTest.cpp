#include <gtest/gtest.h>

#include "monitor/SensorAddress.h"

TEST(SensorAddress, PlainAddressesAreHostsAddressesAndURLs)
{
    for (const char* plain : {"127.0.0.1", "::1", "[::1]:8080", "host-1.example", "http://127.0.0.1:8080/a?b=1&c=2",
                              "münchen.example", "h;o|s&t"})
        EXPECT_TRUE(SensorAddress::IsPlainAddress(QString::fromUtf8(plain))) << plain;
    for (const char* odd : {"", "-", "-x", "a b", " a", "a'", "a\"", "a$b", "a`b", "a\x01", "a\x7f"})
        EXPECT_FALSE(SensorAddress::IsPlainAddress(QString::fromUtf8(odd))) << odd;
}
