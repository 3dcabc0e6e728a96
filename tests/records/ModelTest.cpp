/*
 * Checks the record model that keeps its records in memory, with no store file behind it. Each
 * test that makes a model calls Constructor first, which sets the view and empties the model, then
 * adds, moves, writes or deletes and compares the count, the current key and the notifications
 * collected. A record's key is its position as text, so a key can name a different record after a
 * deletion. The last test checks how a data key is cut into table and field.
 */
#include <gtest/gtest.h>

#include "RecordsTestSupport.h"
#include "records/QFModel.h"
#include "support/RecordingUserInterface.h"

namespace {

const QString kTable = QStringLiteral("notifications");
const QString kTitle = QStringLiteral("notifications.title");

}  // namespace

TEST(InMemoryModel, CountsNotifiesAndMovesWithinItsRecords)
{
    RecordingUserInterface ui;
    RecordingView view;
    QFModel model;
    model.Constructor(&view);
    EXPECT_EQ(model.GetView(), &view);
    EXPECT_EQ(model.Count(kTable), 0);

    model.NewRecord(kTable);
    model.NewRecord(kTable);
    EXPECT_EQ(model.Count(kTable), 2);
    EXPECT_EQ(view.events, QStringList({"changed", "changed"}));
    EXPECT_EQ(view.models, QList<QFModel*>({&model, &model}));

    model.MoveFirst(kTable);
    EXPECT_EQ(model.GetKeyValue(kTable), "0");
    model.MoveLast(kTable);
    EXPECT_EQ(model.GetKeyValue(kTable), "1");
    model.MoveNext(kTable);
    EXPECT_EQ(model.GetKeyValue(kTable), "1") << "MoveNext stops at the last record";
    model.MoveFirst(kTable);
    model.MovePrevious(kTable);
    EXPECT_EQ(model.GetKeyValue(kTable), "0") << "MovePrevious stops at the first record";
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST(InMemoryModel, WritesUnderTheWholeDataKeyOfTheRecordTheKeyNames)
{
    RecordingView view;
    QFModel model;
    model.Constructor(&view);
    model.NewRecord(kTable);
    model.NewRecord(kTable);
    // The two additions have already sent "changed" twice; dropping them leaves only what
    // SetDataForKey sends.
    view.events.clear();

    model.SetDataForKey(kTitle, "1", "Pager");
    EXPECT_EQ(view.events, QStringList({"selected"}));
    // SetDataForKey names its record by key, but GetDataForKey reads the current record, so the
    // test moves to the record it means to read.
    model.MoveTo(kTable, "1");
    EXPECT_EQ(model.GetDataForKey(kTitle), "Pager");
    EXPECT_EQ(model.GetDataForKey("notifications.email"), "-") << "a key the record does not hold";
    model.MoveTo(kTable, "0");
    EXPECT_EQ(model.GetDataForKey(kTitle), "-") << "the first record was not written";

    // A key that names no record writes nothing and tells nobody.
    model.SetDataForKey(kTitle, "7", "x");
    // "7" is a number past the two records and "abc" is no number at all; the single "selected"
    // from the first write must stay alone.
    model.SetDataForKey(kTitle, "abc", "x");
    EXPECT_EQ(view.events, QStringList({"selected"}));
}

TEST(InMemoryModel, DeletesTheCurrentRecordAndRefusesToClone)
{
    RecordingUserInterface ui;
    RecordingView view;
    QFModel model;
    model.Constructor(&view);
    model.DeleteSelectedRecord(kTable);
    EXPECT_TRUE(view.events.isEmpty()) << "nothing to delete";

    model.NewRecord(kTable);
    model.NewRecord(kTable);
    model.SetDataForKey(kTitle, "1", "second");
    view.events.clear();

    model.MoveFirst(kTable);
    model.CloneSelectedRecord(kTable);
    EXPECT_EQ(ui.Messages(), QStringList({"Clone for pure model not supported"}));
    EXPECT_EQ(model.Count(kTable), 2);
    EXPECT_EQ(model.GetKeyValue(kTable), "0");
    EXPECT_TRUE(view.events.isEmpty());

    model.DeleteSelectedRecord(kTable);
    EXPECT_EQ(view.events, QStringList({"changed"}));
    EXPECT_EQ(model.Count(kTable), 1);
    EXPECT_EQ(model.GetKeyValue(kTable), "0") << "the position stays";
    // Once record 0 is gone, the record written under key "1" moves up, so the unchanged position
    // "0" now reads "second".
    EXPECT_EQ(model.GetDataForKey(kTitle), "second");
}

TEST(InMemoryModel, WithoutAViewNotifiesNobody)
{
    QFModel model;
    model.Constructor(nullptr);
    EXPECT_EQ(model.GetView(), nullptr);
    model.NewRecord(kTable);
    // Key "0" names the record just added, so this write succeeds and reaches the point where a
    // view would be told.
    model.SetDataForKey(kTitle, "0", "x");
    model.MoveFirst(kTable);
    model.DeleteSelectedRecord(kTable);
    EXPECT_EQ(model.Count(kTable), 0);
}

TEST(InMemoryModel, ConstructorEmptiesTheModel)
{
    QFModel model;
    model.Constructor(nullptr);
    model.NewRecord(kTable);
    model.MoveFirst(kTable);
    RecordingView view;
    // Constructor runs again on a model in use: the record and the position must go, and the null
    // view must be replaced. "-1" is the key read when no record is current.
    model.Constructor(&view);
    EXPECT_EQ(model.Count(kTable), 0);
    EXPECT_EQ(model.GetKeyValue(kTable), "-1");
    EXPECT_EQ(model.GetView(), &view);
}

TEST(RecordModelKeys, SplitAtTheFirstAndSecondPoint)
{
    EXPECT_EQ(QFModel::TableOf("logs.title"), "logs");
    EXPECT_EQ(QFModel::TableOf("logs"), "logs");
    EXPECT_EQ(QFModel::FieldOf("logs.title"), "title");
    EXPECT_EQ(QFModel::FieldOf("logs.title.more"), "title");
    EXPECT_EQ(QFModel::FieldOf("logs"), "");
}
