#include <gtest/gtest.h>

#include <QList>

#include "framework/net/HTTPReplyHead.h"
#include "support/QtPrinters.h"

TEST(HTTPReplyHead, ReadsStatusHeadersAndLengthLineByLine)
{
    HTTPReplyHead head;
    EXPECT_EQ(head.Take("HTTP/1.1 100 Continue\r\n"), HTTPReplyHead::Line::Status);
    EXPECT_EQ(head.Take("X-Interim: yes\r\n"), HTTPReplyHead::Line::Header);
    EXPECT_EQ(head.Take("\r\n"), HTTPReplyHead::Line::End);
    EXPECT_EQ(head.Status(), 100);

    // The final reply starts afresh.
    EXPECT_EQ(head.Take("HTTP/1.0 404 Not Found\n"), HTTPReplyHead::Line::Status);
    head.Take("content-length:  12 \r\n");
    head.Take("X-Folded: first\r\n");
    EXPECT_EQ(head.Take("\t second \r\n"), HTTPReplyHead::Line::Header);
    head.Take("No colon here\r\n");
    EXPECT_EQ(head.Take("\n"), HTTPReplyHead::Line::End);
    EXPECT_EQ(head.Status(), 404);
    EXPECT_EQ(head.ContentLength(), 12);
    EXPECT_FALSE(head.Headers().HasName(QStringLiteral("X-Interim")));
    EXPECT_EQ(head.Headers().Value(QStringLiteral("x-folded")), "first second");
    EXPECT_EQ(head.Headers().Value(QStringLiteral("No colon here")), "");
    EXPECT_EQ(head.Headers().Count(), 3);
}

TEST(HTTPReplyHead, StatusAndLengthThatCannotBeReadAreZeroAndMinusOne)
{
    const struct {
        QByteArray line;
        int status;
    } statuses[] = {
        {"HTTP/1.0 200 OK", 200}, {"HTTP/1.0 999", 999},   {"HTTP/20", 0},         {"HTTP/1.0 2x0 OK", 0},
        {"HTTP/1.0 20", 0},       {"HTTP/1.0  200 OK", 0}, {"HTTP/1.0 2000 X", 200},
    };
    for (const auto& c : statuses)
        EXPECT_EQ(HTTPReplyHead::StatusOfLine(c.line), c.status) << c.line.constData();

    for (const QByteArray& value : QList<QByteArray>{"-1", "ten", "", "99999999999999999999999"}) {
        HTTPReplyHead head;
        head.Take("HTTP/1.0 200 OK");
        head.Take("Content-Length: " + value);
        EXPECT_EQ(head.ContentLength(), -1) << value.constData();
    }
}
