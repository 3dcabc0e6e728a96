/*
 * Checks the built-in pictures, the library that loads and keeps them, and the icon list filled
 * from it. The accessors' results are compared with the raw resources, and the list's elements
 * with the accessors or the resources. Where a picture has to go missing, a test copies the
 * resources to a temporary folder and gives that folder to a library of its own, so the built-in
 * pictures stay untouched. The loading tests hand the loader a progress bar and a label and then
 * read the list and both widgets.
 */
#include <gtest/gtest.h>

#include "core/PictureLibrary.h"
#include "core/Pictures.h"
#include "core/QFAppGlobalsIcons.h"
#include "core/desktop/QFAppGlobalsIconLoading.h"
#include "framework/desktop/ProgressBar.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

using Accessor = PictureRef (*)();
// The tests take index k as icon k + 1, so the order here is part of what is checked: element 14
// stands for icon 15 and is compared with resource 262. Two swapped entries would fail that
// comparison.
const Accessor kIconAccessors[76] = {
    nd000148, nd000248, nd000348, nd000448, nd000548, nd000648, nd000748, nd000848, nd000948, nd001048, nd001148, nd001248, nd001348, nd001448, nd001548, nd001648, nd001748, nd001848, nd001948, nd002048, nd002148, nd002248, nd002348, nd002448, nd002548, nd002648, nd002748, nd002848, nd002948, nd003048, nd003148, nd003248, nd003348, nd003448, nd003548, nd003648, nd003748, nd003848, nd003948, nd004048, nd004148, nd004248, nd004348, nd004448, nd004548, nd004648, nd004748, nd004848, nd004948, nd005048, nd005148, nd005248, nd005348, nd005448, nd005548, nd005648, nd005748, nd005848, nd005948, nd006048, nd006148, nd006248, nd006348, nd006448, nd006548, nd006648, nd006748, nd006848, nd006948, nd007048, nd007148, nd007248, nd007348, nd007448, nd007548, nd007648};

QImage BuiltIn(int resourceId)
{
    return QImage(QStringLiteral(":/pictures/%1.png").arg(resourceId));
}

// A folder holding copies of the built-in pictures, so a test can take one away.
class PictureFolder {
public:
    // The result of a copy is not looked at here. A copy that failed shows later, as a Remove()
    // that returns false or a picture that is null.
    PictureFolder()
    {
        for (const QString& name : QDir(QStringLiteral(":/pictures")).entryList())
            QFile::copy(QStringLiteral(":/pictures/") + name, Path(name));
    }
    // The final "/" is needed because file names are simply appended to the prefix, as they are to
    // ":/pictures/".
    QString Prefix() const { return myDir.path() + QStringLiteral("/"); }
    QString Path(const QString& name) const { return Prefix() + name; }
    QString Path(int id) const { return Path(QStringLiteral("%1.png").arg(id)); }
    bool Remove(int id) { return QFile::remove(Path(id)); }
    // QFile::copy() does not overwrite, so this returns false unless the picture was removed
    // before.
    bool Restore(int id) { return QFile::copy(QStringLiteral(":/pictures/%1.png").arg(id), Path(id)); }

private:
    // Deletes the folder when the object goes, so a library that reads from it has to be done by
    // then.
    QTemporaryDir myDir;
};

}  // namespace

TEST(Pictures, IconsTakeTheirResourceNumbers)
{
    // The pairs lie on three offsets, 187 up to icon 14, 186 from 16 to 46 and 185 from 48 on, for
    // example 16 + 186 = 202. Icons 15 and 47 fall outside them, with 262 and 263.
    const struct { int icon; int id; } cases[] = {
        {1, 188}, {14, 201}, {15, 262}, {16, 202}, {46, 232},
        {47, 263}, {48, 233}, {76, 261}};
    for (const auto& c : cases)
        EXPECT_EQ(PictureLibrary::IconResourceId(c.icon), c.id) << "icon " << c.icon;
}

TEST(Pictures, BuiltInPicturesAreLinkedInAndShared)
{
    ASSERT_TRUE(flag32());
    ASSERT_TRUE(new32());
    EXPECT_EQ(flag32()->size(), QSize(32, 32));
    EXPECT_EQ(new32()->size(), QSize(32, 32));
    // Comparing two references asks for the same shared object; comparing through * asks for the
    // same pixels.
    EXPECT_EQ(flag32(), flag32());
    EXPECT_EQ(new32(), new32());
    EXPECT_NE(*flag32(), *new32());

    for (int k = 0; k < 76; ++k) {
        PictureRef icon = kIconAccessors[k]();
        ASSERT_TRUE(icon) << "icon " << k + 1;
        EXPECT_EQ(icon->size(), QSize(48, 48)) << "icon " << k + 1;
        EXPECT_EQ(kIconAccessors[k](), icon) << "icon " << k + 1;
        EXPECT_EQ(*icon, BuiltIn(PictureLibrary::IconResourceId(k + 1))) << "icon " << k + 1;
        // Compares with the earlier icons only, so a pair is checked once. Those are known not to
        // be null, because the ASSERT above ended the test otherwise.
        for (int j = 0; j < k; ++j)
            EXPECT_NE(*icon, *kIconAccessors[j]()) << "icons " << j + 1 << " and " << k + 1;
    }
}

TEST(Pictures, SecondCallDoesNotReadTheResourcesAgain)
{
    PictureFolder folder;
    PictureLibrary library(folder.Prefix());
    PictureRef first = library.Picture(169);
    ASSERT_TRUE(first);
    ASSERT_TRUE(folder.Remove(169));
    // The file is gone by now, so the same reference can come only from what the library kept.
    EXPECT_EQ(library.Picture(169), first);
}

TEST(Pictures, LogoDrawsItsWhiteAsTransparent)
{
    PictureRef logo = logoFront();
    ASSERT_TRUE(logo);
    EXPECT_EQ(logoFront(), logo);
    ASSERT_TRUE(logo->hasAlphaChannel());

    const QImage raw = BuiltIn(181);
    // The loop reads both images at the same coordinates, so their sizes have to agree first.
    ASSERT_EQ(raw.size(), logo->size());
    int white = 0;
    for (int y = 0; y < raw.height(); ++y) {
        for (int x = 0; x < raw.width(); ++x) {
            const QRgb original = raw.pixel(x, y);
            const QRgb shown = logo->pixel(x, y);
            // The mask drops the alpha byte. A pixel counts as white only with all three colours
            // at 255; a near white such as 0xFFFFFE has to stay as it was.
            if ((original & 0xFFFFFF) == 0xFFFFFF) {
                ++white;
                ASSERT_EQ(qAlpha(shown), 0) << x << "," << y;
            } else {
                ASSERT_EQ(shown, original) << x << "," << y;
            }
        }
    }
    // Without one white pixel the loop would pass and prove nothing about transparency.
    EXPECT_GT(white, 0);
    EXPECT_EQ(raw.pixel(0, 0), qRgb(255, 255, 255));  // the stored logo has a white ground
}

TEST(Pictures, MissingPictureIsNullAndLookedForAgain)
{
    PictureFolder folder;
    ASSERT_TRUE(folder.Remove(181));
    PictureLibrary library(folder.Prefix());
    // The failure must not be remembered, or the call after Restore() would still return null.
    EXPECT_EQ(library.Picture(181, true), nullptr);
    ASSERT_TRUE(folder.Restore(181));
    PictureRef logo = library.Picture(181, true);
    ASSERT_TRUE(logo);
    EXPECT_EQ(qAlpha(logo->pixel(0, 0)), 0);
}

TEST(IconSet, HoldsTheAccessorsPicturesInIconOrder)
{
    ProgressBar bar;
    QLabel hint;
    QFAppGlobals::LoadIcons(&bar, &hint);
    // A second call must not append: the size stays 76 and does not become 152.
    QFAppGlobals::LoadIcons(&bar, &hint);
    ASSERT_EQ(QFAppGlobals::myIcons.size(), 76u);
    for (int k = 0; k < 76; ++k)
        EXPECT_EQ(QFAppGlobals::myIcons[k], kIconAccessors[k]()) << "element " << k;
    // Elements 14 and 46 are icons 15 and 47, which break the run of numbers; their right-hand
    // neighbours show that the run goes on after them.
    EXPECT_EQ(*QFAppGlobals::myIcons[14], BuiltIn(262));
    EXPECT_EQ(*QFAppGlobals::myIcons[46], BuiltIn(263));
    EXPECT_EQ(*QFAppGlobals::myIcons[15], BuiltIn(202));
    EXPECT_EQ(*QFAppGlobals::myIcons[47], BuiltIn(233));
}

TEST(IconSet, ReportsProgressThenLoadsOnlyOnce)
{
    PictureLibrary library(QStringLiteral(":/pictures/"));
    std::vector<PictureRef> icons;
    ProgressBar bar;
    bar.SetMaximum(0);
    bar.SetValue(0);
    QLabel hint(QStringLiteral("Preparing application"));
    hint.setVisible(false);
    // Made after the bar was reset, so it records only the changes the loader makes.
    QSignalSpy values(&bar, &ProgressBar::ValueChanged);

    QFAppGlobals::LoadIconsFrom(library, icons, &bar, &hint);
    ASSERT_EQ(icons.size(), 76u);
    EXPECT_EQ(hint.text(), "Loading visuals");
    EXPECT_FALSE(hint.isHidden());
    EXPECT_FALSE(bar.isHidden());
    EXPECT_EQ(bar.Maximum(), 76);
    std::vector<int> seen;
    for (const QList<QVariant>& call : values)
        seen.push_back(call.at(0).toInt());
    // The value is reported at the first icon, at full tens and at the last one.
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 20, 30, 40, 50, 60, 70, 76}));

    // A second run finds the set filled: hint and maximum again, value and list untouched.
    const std::vector<PictureRef> before = icons;
    bar.SetMaximum(5);
    bar.SetValue(3);
    hint.setText(QStringLiteral("Loading Fonts"));
    hint.setVisible(false);
    // Drops what SetValue(3) may have signalled, so the list shows the second run alone.
    values.clear();
    QFAppGlobals::LoadIconsFrom(library, icons, &bar, &hint);
    EXPECT_EQ(icons, before);
    EXPECT_EQ(hint.text(), "Loading visuals");
    EXPECT_FALSE(hint.isHidden());
    EXPECT_EQ(bar.Maximum(), 76);
    EXPECT_EQ(bar.Value(), 3);
    EXPECT_TRUE(values.isEmpty());
}

TEST(IconSet, MissingIconLeavesAHoleAndTheOthersInPlace)
{
    PictureFolder folder;
    // Icon 20 is element 19 of the list and resource 206.
    const int missingIcon = 20;
    ASSERT_TRUE(folder.Remove(PictureLibrary::IconResourceId(missingIcon)));
    PictureLibrary library(folder.Prefix());
    std::vector<PictureRef> icons;
    ProgressBar bar;
    QLabel hint;

    QFAppGlobals::LoadIconsFrom(library, icons, &bar, &hint);
    ASSERT_EQ(icons.size(), 76u);
    // The missing icon still counts as progress, so the bar reaches its end.
    EXPECT_EQ(bar.Value(), 76);
    for (int k = 0; k < 76; ++k) {
        if (k == missingIcon - 1) {
            // The null entry keeps its slot; leaving it out would move the later icons down by
            // one.
            EXPECT_EQ(icons[k], nullptr);
        } else {
            ASSERT_TRUE(icons[k]) << "element " << k;
            EXPECT_EQ(*icons[k], BuiltIn(PictureLibrary::IconResourceId(k + 1))) << "element " << k;
        }
    }
}
