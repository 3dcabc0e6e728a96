#include <gtest/gtest.h>

#include <QByteArrayList>

#include "framework/base/Base64.h"

TEST(Base64, EncodesTheVectorsOfRfc4648)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64::Encode(plain), QByteArray(encoded)) << plain;
        EXPECT_EQ(Base64::Decode(encoded), QByteArray(plain)) << encoded;
    }
    EXPECT_EQ(Base64::Encode(QByteArray("\xff\xfe\x00", 3)), "//4A");
}

TEST(Base64, CutsLinesWithCrLfAndDecodesThroughNoise)
{
    QByteArray bytes;
    for (int i = 0; i < 100; ++i)
        bytes.append(static_cast<char>(i * 7));
    const QByteArray text = Base64::Encode(bytes, 45);
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_EQ(lines.size(), 4);  // 136 characters: 45 + 45 + 45 + 1
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i].size(), 46) << i;  // 45 and the CR
        EXPECT_TRUE(lines[i].endsWith('\r'));
    }
    EXPECT_EQ(lines[3], "=");
    EXPECT_FALSE(text.endsWith("\r\n"));
    EXPECT_EQ(Base64::Encode("foobar", 45), "Zm9vYmFy");  // one line, no break

    QByteArray noisy = text;
    noisy.replace("\r\n", "\n\t\t \r\n");
    noisy.prepend("  *");
    EXPECT_EQ(Base64::Decode(noisy), bytes);
    EXPECT_EQ(Base64::Decode("Z m9\tv\nYg"), "foob");  // unpadded, broken up
}
