#include <gtest/gtest.h>

#include "monitor/SensorAddress.h"

TEST(SensorAddress, PlainAddressesAreASCIIHostsAddressesAndURLs)
{
    for (const char* plain : {"127.0.0.1", "::1", "[::1]:8080", "fe80::1%eth0", "host-1.example", "under_score.local",
                              "xn--mnchen-3ya.example", "http://127.0.0.1:8080/a?b=1&c=2", "HTTPS://Host.example/x#y",
                              "http://[::1]:8080/", "http://user@host/~a/b+c,d=e%20"})
        EXPECT_TRUE(SensorAddress::IsPlainAddress(QString::fromUtf8(plain))) << plain;
    for (const char* odd : {"", "-", "-x", "a b", " a", "a'", "a\"", "a$b", "a`b", "a\x01", "a\x7f", "a\tb",
                            // Host names outside ASCII go in punycode.
                            "münchen.example",
                            // Characters a shell reads, even inside the command's own quotes.
                            "h;o|s&t", "a&b", "a<b", "a>b", "a(b)", "a*b", "a\\b", "a!b", "a{b}", "a~b", "a=b",
                            // URLs: other schemes, no host, and characters outside a URL's own.
                            "ftp://host/", "http://", "http:///path", "http://@/", "http://[]/", "http://h/a b",
                            "http://h/a;b", "http://h/(x)", "http://h/*", "http://h/$x", "http://h/a'b",
                            "http://h/a\"b", "http://h/a`b", "http://h/<x>", "http://h/a|b", "http://münchen.example/"})
        EXPECT_FALSE(SensorAddress::IsPlainAddress(QString::fromUtf8(odd))) << odd;
}
