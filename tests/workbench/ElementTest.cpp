// The workbench element: its record and its shell-command hook.
#include <gtest/gtest.h>

#include "monitor/ShellCommandTarget.h"
#include "workbench/QFVisualObject.h"

namespace {

using V = QFVisualObject;

// Records what would reach the transcript.
class RecordingTarget : public ShellCommandTarget {
public:
    void Show() override { ++shows; }
    void SetTitle(const QString& t) override { title = t; }
    void DoCommand(const QString& s) override { commands.append(s); }
    int shows = 0;
    QString title;
    QStringList commands;
};

TEST(Element, AFreshRecordHoldsTheFourteenInitialValues)
{
    const DictionaryRef record = V().GetDictionary();
    const QList<QPair<QString, Variant>> expected = {
        {"kType", QStringLiteral("visual")}, {"myColor", QColor(0x8E, 0x8E, 0x8E)},
        {"myHeight", -1}, {"myIconIndex", -1}, {"myIndex1", -1}, {"myIndex2", -1}, {"myLineWidth", 0},
        {"myShowDetails", false}, {"myType", 0}, {"myWidth", -1}, {"myXCoordinate", 0}, {"myYCoordinate", 0},
        {"myShowName", true}, {"myShowHistogram", false},
    };
    // The count is asserted before the loop, so a record with more entries stops the test instead
    // of reading past the expected list. The comparison goes by position, so the order of the keys
    // is checked along with their values.
    ASSERT_EQ(record->Count(), expected.size());
    for (int i = 0; i < record->Count(); ++i) {
        EXPECT_EQ(record->Key(i).toString(), expected[i].first);
        EXPECT_EQ(record->ValueAt(i), expected[i].second) << expected[i].first.toStdString();
    }
}

TEST(Element, EachRecordIsANewDictionaryFromTheElementsOwnFlags)
{
    V e;
    e.myShowName = false;
    e.myShowHistogram = true;
    // The arguments are x, y, width and height. The negative sizes -7 and -8 must come back from
    // the record unchanged, not clamped.
    e.SetCoordinates(5, 6, -7, -8);
    const DictionaryRef first = e.GetDictionary();
    const DictionaryRef second = e.GetDictionary();
    // The key goes into the first record alone. If both calls had handed out the same dictionary,
    // it would show up in the second one too.
    first->SetValue(QStringLiteral("=refVisual="), 3);
    EXPECT_FALSE(second->HasKey(QStringLiteral("=refVisual=")));
    EXPECT_EQ(second->Value(QStringLiteral("myShowName")), false);
    EXPECT_EQ(second->Value(QStringLiteral("myShowHistogram")), true);
    EXPECT_EQ(second->Value(QStringLiteral("myWidth")), -7);
    EXPECT_EQ(second->Value(QStringLiteral("myHeight")), -8);
}

TEST(Element, OnlyASensorIconWithASensorRunsACommand)
{
    RecordingTarget target;
    // The provider hands out a pointer to a local object, so it has to be taken away again before
    // this test returns.
    ShellCommandTarget::SetProvider([&target]() -> ShellCommandTarget* { return &target; });
    const QFServerDefintionRef sensor = QFServerDefintion::Create();
    sensor->SetProperty(2, QStringLiteral("127.0.0.1"));
    for (qint32 type : {V::kTypeRectangle, V::kTypeText, V::kTypeConnection, V::kTypeSensor}) {
        V e;
        e.myType = type;
        e.PerformShellCommand(QStringLiteral("ping %s"));  // no sensor: nothing
        // Each type now lacks exactly one condition: the first three have a sensor but the wrong
        // type, the sensor icon has the right type but no sensor.
        e.myServerDefinition = type == V::kTypeSensor ? nullptr : sensor;
        e.PerformShellCommand(QStringLiteral("ping %s"));
        EXPECT_EQ(e.GetServerDefinition(), e.myServerDefinition);
    }
    EXPECT_TRUE(target.commands.isEmpty());
    V icon;
    icon.myType = V::kTypeSensor;
    icon.myServerDefinition = sensor;
    icon.PerformShellCommand(QStringLiteral("ping %s"));
    // The elements of the loop share this target, so a count of 1 means that this last call alone
    // reached it.
    EXPECT_EQ(target.commands.size(), 1);
    EXPECT_EQ(target.title, "Workbench Transcript");
    ShellCommandTarget::SetProvider(nullptr);
}

}  // namespace
