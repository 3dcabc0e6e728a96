#include <gtest/gtest.h>

#include "monitor/QFGenericWatcher.h"
#include "monitor/QFHTTPWatcher.h"
#include "support/QtPrinters.h"

TEST(ReplyText, EveryListedCodeGivesItsCodeAndText)
{
    const struct {
        int code;
        const char* text;
    } table[] = {
        {100, "Informational : Cotinue"},
        {101, "Informational : Informational"},
        {200, "Success : OK"},
        {201, "Success : Created"},
        {202, "Success : Accepted"},
        {203, "Success : Not-Authorized"},
        {204, "Success : No Contemt"},
        {205, "Success : Reset Content"},
        {206, "Success : Partial Content"},
        {300, "Redirection : Multiple Choices"},
        {301, "Redirection : Moved Permanently"},
        {302, "Redirection : Moved Termporarily"},
        {303, "Redirection : See Other"},
        {304, "Redirection : Not Modified"},
        {305, "Redirection : Use Proxy"},
        {400, "Request Incomplete : Bad Request"},
        {401, "Request Incomplete : Unauthorized"},
        {402, "Request Incomplete : Payment Required"},
        {403, "Request Incomplete : Forbidden"},
        {404, "Request Incomplete : Not Found"},
        {405, "Request Incomplete : Method not Allowed"},
        {406, "Request Incomplete : Not Acceptable"},
        {407, "Request Incomplete : Proxy Authorization Required"},
        {408, "Request Incomplete : Request Time-out"},
        {409, "Request Incomplete : Conflict"},
        {410, "Request Incomplete : Gone"},
        {411, "Request Incomplete : Length Required"},
        {412, "Request Incomplete : Precondition Failed"},
        {413, "Request Incomplete : Request Entitiy Too Large"},
        {414, "Request Incomplete : Request-URI Too Long"},
        {415, "Request Incomplete : Unsupported Media Type"},
        {500, "Server Errors : Internal Server Error"},
        {501, "Server Errors : Not Implemented"},
        {502, "Server Errors : Bad Gateway"},
        {503, "Server Errors : Service Unavailable"},
        {504, "Server Errors : Gateway Time-Out"},
    };
    QFHTTPWatcher simple;
    QFGenericWatcher generic;
    for (const auto& row : table) {
        const QString expected = QString::number(row.code) + QStringLiteral(" : ") + QString::fromUtf8(row.text);
        EXPECT_EQ(simple.GetHTTPResultCodeString(row.code), expected);
        EXPECT_EQ(generic.GetHTTPResultCodeString(row.code), expected);
    }
}

TEST(ReplyText, NoReplyIsEmptyAndAnUnlistedCodeHasNoExplanation)
{
    QFHTTPWatcher socket;
    for (int code : {0, -1, -2, -1000})
        EXPECT_EQ(socket.GetHTTPResultCodeString(code), "") << code;
    for (int code : {1, 102, 207, 306, 416, 418, 505, 999, 12345})
        EXPECT_EQ(socket.GetHTTPResultCodeString(code), QString::number(code) + " : No explanation") << code;
}

TEST(ReplyText, TheOutcomeCodeIsLookedUpWithoutArgument)
{
    QFHTTPWatcher socket;
    EXPECT_EQ(socket.mySavedHTTPStatus, 0);
    EXPECT_EQ(socket.GetHTTPResultCodeString(), "");
    socket.mySavedHTTPStatus = 404;
    EXPECT_EQ(socket.GetHTTPResultCodeString(), "404 : Request Incomplete : Not Found");
    socket.Error(-1);
    EXPECT_EQ(socket.mySavedHTTPStatus, -1);
    EXPECT_EQ(socket.GetHTTPResultCodeString(), "");
}

TEST(ReplyText, OnlyTheFirstChallengeOfASocketIsAnswered)
{
    QFHTTPWatcher socket;
    socket.myUserID = QStringLiteral("ann");
    socket.myPassword = QStringLiteral("pw");
    QString user;
    QString password;
    EXPECT_TRUE(socket.AuthenticationRequired(HTTPHeaders(), user, password));
    EXPECT_EQ(user, "ann");
    EXPECT_TRUE(password == QStringLiteral("pw"));
    user.clear();
    password.clear();
    // Declined, yet the credentials are still handed over.
    EXPECT_FALSE(socket.AuthenticationRequired(HTTPHeaders(), user, password));
    EXPECT_EQ(user, "ann");
    EXPECT_FALSE(socket.myDoAuthenticate);
}
