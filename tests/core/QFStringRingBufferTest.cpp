/*
 * Checks that the buffer holds at most 201 strings, dropping the oldest when one more comes, and
 * that a list reference taken earlier shows the later pushes.
 */
#include <gtest/gtest.h>

#include "core/QFStringRingBuffer.h"

TEST(QFStringRingBuffer, KeepsTwoHundredAndOneNewestStrings)
{
    QFStringRingBuffer buffer;
    const QStringList& live = buffer.GetStrings();
    EXPECT_TRUE(live.isEmpty());

    for (int i = 1; i <= 201; ++i)
        buffer.PushItem(QString::number(i));
    ASSERT_EQ(live.size(), 201);
    EXPECT_EQ(live.first(), "1");

    buffer.PushItem(QString());  // the empty string counts like any other
    ASSERT_EQ(live.size(), 201);
    EXPECT_EQ(live.first(), "2");
    EXPECT_EQ(live[199], "201");
    EXPECT_EQ(live[200], "");
}
