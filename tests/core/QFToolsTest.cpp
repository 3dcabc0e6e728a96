/*
 * Checks saving and restoring window places through the preference store, two string helpers that
 * drop characters, the route of a message box, and the mark of a string list. A place is stored as
 * two numbers with a comma, under a prefix plus the caller's postfix, and a restore leaves the
 * window alone unless both numbers are usable. The store is a process-wide setting in QFGlobals,
 * so the fixture installs one before each of its tests and takes it out again afterwards.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QWidget>
#include <memory>

#include "core/QFGlobals.h"
#include "core/QFStringList.h"
#include "core/QFTools.h"
#include "core/desktop/QFToolsWindows.h"
#include "support/RecordingUserInterface.h"
#include "support/TempHome.h"

namespace {

// A preference store of a temporary home installed as the program's own.
class PlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        myPrefs = std::make_shared<QFAppPreferences>();
        QFGlobals::SetPreferences(myPrefs);
    }
    void TearDown() override { QFGlobals::SetPreferences(nullptr); }

    // Declared before the store, so it exists when SetUp creates the store and is destroyed after
    // the fixture's own reference to it.
    TempHome myHome;
    std::shared_ptr<QFAppPreferences> myPrefs;
};

// These values appear in none of the saved cases, so an untouched window can be told from a
// restored one.
const QPoint kLayoutPosition(33, 44);
const QSize kLayoutSize(300, 200);

std::unique_ptr<QWidget> LaidOutWindow()
{
    auto w = std::make_unique<QWidget>();
    w->move(kLayoutPosition);
    w->resize(kLayoutSize);
    return w;
}

}  // namespace

// Each part is read up to its first character that is not part of a whole number, so "120.9,80abc"
// gives 120 and 80, and a third part is ignored. Text without a number counts as 0, and a 0 on
// either side rejects the pair. That also covers "-not found-", the store's answer for an unknown
// key.
TEST_F(PlacementTest, RestoresOnlyTwoNonZeroNumbers)
{
    const struct {
        const char* saved;  // nullptr: never saved
        bool applied;
        int first;
        int second;
    } cases[] = {
        {nullptr, false, 0, 0},
        {"", false, 0, 0},
        {"120,80", true, 120, 80},
        {"-50,-30", true, -50, -30},
        {"120,80,7", true, 120, 80},
        {"120.9,80abc", true, 120, 80},
        {"0,80", false, 0, 0},
        {"120,0", false, 0, 0},
        {"120", false, 0, 0},
        {"abc,def", false, 0, 0},
        {"-not found-", false, 0, 0},
    };
    for (const auto& c : cases) {
        // The index of the case becomes part of the key, so no case sees what another one saved.
        const QString postfix = QStringLiteral("win%1").arg(&c - cases);
        if (c.saved) {
            myPrefs->SetProperty(QFTools::kPositionPrefix + postfix, QString::fromUtf8(c.saved));
            myPrefs->SetProperty(QFTools::kSizePrefix + postfix, QString::fromUtf8(c.saved));
        }
        auto w = LaidOutWindow();
        QFTools::SetWindowPositionBasedOnPostfix(w.get(), postfix);
        QFTools::SetWindowSizeBasedOnPostfix(w.get(), postfix);
        EXPECT_EQ(w->pos(), c.applied ? QPoint(c.first, c.second) : kLayoutPosition) << (c.saved ? c.saved : "<none>");
        // Negative numbers are a position left of or above the main display.
        if (c.first >= 0 && c.second >= 0) {
            EXPECT_EQ(w->size(), c.applied ? QSize(c.first, c.second) : kLayoutSize) << (c.saved ? c.saved : "<none>");
        }
    }
}

// The carriage return at the end of the postfix belongs to the key: the same key without it finds
// nothing. Callers have to pass it exactly the same way for saving and restoring.
TEST_F(PlacementTest, ASavedPlaceComesBackUnchangedUnderTheExactKey)
{
    const QString logPostfix = QStringLiteral("logWindow\r");
    auto w = LaidOutWindow();
    w->show();
    w->move(-210, 135);
    w->resize(431, 277);
    QFTools::SaveWindowPositionBasedOnPostfix(w.get(), logPostfix);
    QFTools::SaveWindowSizeBasedOnPostfix(w.get(), logPostfix);
    EXPECT_EQ(myPrefs->GetProperty(QStringLiteral("winPrefixlogWindow\r")), QVariant(QStringLiteral("-210,135")));
    EXPECT_EQ(myPrefs->GetProperty(QStringLiteral("windowPrefix_logWindow\r")), QVariant(QStringLiteral("431,277")));
    EXPECT_EQ(myPrefs->GetProperty(QStringLiteral("winPrefixlogWindow")), QVariant(QStringLiteral("-not found-")));

    // Written through: a new run restores it.
    QFGlobals::SetPreferences(std::make_shared<QFAppPreferences>());
    auto again = LaidOutWindow();
    QFTools::SetWindowPositionBasedOnPostfix(again.get(), logPostfix);
    QFTools::SetWindowSizeBasedOnPostfix(again.get(), logPostfix);
    again->show();
    EXPECT_EQ(again->pos(), w->pos());
    EXPECT_EQ(again->size(), w->size());
}

// The key is made from the postfix alone, with nothing of the window in it, so whichever window
// saved last sets the place for both.
TEST_F(PlacementTest, TwoWindowsWithOnePostfixShareTheirPlace)
{
    auto notifications = LaidOutWindow();
    notifications->move(400, 300);
    notifications->resize(500, 350);
    QFTools::SaveWindowPositionBasedOnPostfix(notifications.get(), QStringLiteral("NotificationWindow"));
    QFTools::SaveWindowSizeBasedOnPostfix(notifications.get(), QStringLiteral("NotificationWindow"));

    auto accounts = LaidOutWindow();
    QFTools::SetWindowPositionBasedOnPostfix(accounts.get(), QStringLiteral("NotificationWindow"));
    QFTools::SetWindowSizeBasedOnPostfix(accounts.get(), QStringLiteral("NotificationWindow"));
    EXPECT_EQ(accounts->pos(), QPoint(400, 300));
    EXPECT_EQ(accounts->size(), QSize(500, 350));
}

// Uses no fixture because the store has to be absent. Saves and restores then do nothing, a null
// window is accepted by the position save, and no preference file appears.
TEST(Placement, WithoutAStoreNothingHappens)
{
    TempHome home;
    QFGlobals::SetPreferences(nullptr);
    auto w = LaidOutWindow();
    QFTools::SaveWindowPositionBasedOnPostfix(w.get(), QStringLiteral("kWinMain"));
    QFTools::SaveWindowSizeBasedOnPostfix(w.get(), QStringLiteral("kWinMain"));
    QFTools::SaveWindowPositionBasedOnPostfix(nullptr, QStringLiteral("kWinMain"));
    QFTools::SetWindowPositionBasedOnPostfix(w.get(), QStringLiteral("kWinMain"));
    QFTools::SetWindowSizeBasedOnPostfix(w.get(), QStringLiteral("kWinMain"));
    EXPECT_EQ(w->pos(), kLayoutPosition);
    EXPECT_EQ(w->size(), kLayoutSize);
    EXPECT_FALSE(QFileInfo::exists(home.PrefsFolder() + QStringLiteral("/org.norvane.Norvane.plist")));
}

// LeftBut drops n characters from the end and RightBut from the start. Zero or less drops nothing,
// and n at or beyond the length gives an empty text. A character of two UTF-16 units counts as
// one: in the last rows the text has four units but three characters, so dropping 2 leaves "a" or
// "z" and no half pair.
TEST(QFTools, LeftButAndRightButCountCharacters)
{
    const struct {
        const char* s;
        int n;
        const char* left;
        const char* right;
    } cases[] = {
        {"abcde", 2, "abc", "cde"}, {"abcde", 0, "abcde", "abcde"}, {"abcde", -1, "abcde", "abcde"},
        {"abcde", 5, "", ""},       {"abcde", 9, "", ""},           {"", 1, "", ""},
        {"gr\xC3\xBC\xC3\x9F", 1, "gr\xC3\xBC", "r\xC3\xBC\xC3\x9F"},
        {"a\xF0\x9F\x98\x80z", 1, "a\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80z"},
        {"a\xF0\x9F\x98\x80z", 2, "a", "z"},
    };
    for (const auto& c : cases) {
        const QString s = QString::fromUtf8(c.s);
        EXPECT_EQ(QFTools::LeftBut(s, c.n), QString::fromUtf8(c.left)) << c.s << " " << c.n;
        EXPECT_EQ(QFTools::RightBut(s, c.n), QString::fromUtf8(c.right)) << c.s << " " << c.n;
    }
}

// The recorder is not passed along, so the message box has to find it through shared state; it
// must exist before the call.
TEST(QFTools, QFMsgBoxGoesThroughTheUserInterface)
{
    RecordingUserInterface ui;
    QFTools::QFMsgBox(QStringLiteral("Database error"));
    EXPECT_EQ(ui.Messages(), QStringList{QStringLiteral("Database error")});
}

// Append sets the mark and Constructor empties the array without clearing it, so an emptied list
// can still be marked.
TEST(QFStringList, AppendMarksTheListAndConstructorKeepsTheMark)
{
    QFStringList list;
    EXPECT_TRUE(list.myArray.isEmpty());
    EXPECT_FALSE(list.mySelected);
    list.Append(QStringLiteral("a"));
    list.Append(QString());
    EXPECT_EQ(list.myArray, (QStringList{QStringLiteral("a"), QString()}));
    EXPECT_TRUE(list.mySelected);
    list.Constructor();
    EXPECT_TRUE(list.myArray.isEmpty());
    EXPECT_TRUE(list.mySelected);
}
