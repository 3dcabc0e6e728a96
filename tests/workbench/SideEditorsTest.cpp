// The workbench's tool bar and side editors: tool codes, the colour well,
// the icon chooser, the palette and the text and properties sheets.
#include <QColorDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "board/ModalScript.h"
#include "WorkbenchFixture.h"
#include "framework/base/Date.h"
#include "workbench/ColorChooseCanvas.h"
#include "workbench/IconChooser.h"
#include "workbench/TextVisualProperties.h"
#include "workbench/WorkbenchPropertiesDialog.h"

namespace {

using V = QFVisualObject;

class SideEditors : public WorkbenchFixture {};

TEST_F(SideEditors, ToolCodesWidthAndColourStartAsSetAndComeBackAfterClosing)
{
    // The codes 1, 3, 4 and 5 read back as set. The codes 2, 0 and 9 read back as -1, so the loop
    // ends with no current tool, and the 4 found after reopening can't be left over from it.
    struct Case {
        int set, current;
    } cases[] = {{1, 1}, {3, 3}, {5, 5}, {4, 4}, {2, -1}, {0, -1}, {9, -1}};
    for (const Case& c : cases) {
        myWindow->SetCurrentAction(c.set);
        EXPECT_EQ(myWindow->GetCurrentAction(), c.current) << c.set;
    }
    // The popup's index is one less than the width it stands for: index 9 gives 10, and the width
    // of 2 in a fresh window is index 1.
    myWindow->WidthPopup->setCurrentIndex(9);
    EXPECT_EQ(myWindow->GetLineWidth(), 10);

    // The step is laid down before the click because the dialog opens and closes inside it. By the
    // time the click returns, the script has run and the colour is set.
    ModalScript script;
    script.ThenOn<QColorDialog>([](QColorDialog* picker) {
        EXPECT_EQ(picker->windowTitle(), "Select a Color");
        picker->setCurrentColor(QColor(0xFF, 0, 0));
        QMetaObject::invokeMethod(picker, "accept");
    });
    QTest::mouseClick(myWindow->ColorChooseCanvas1, Qt::LeftButton);
    EXPECT_TRUE(script.AllRun());
    EXPECT_EQ(myWindow->GetColor(), QColor(0xFF, 0, 0));

    myWindow->myAuthorName = "kept only while open";
    myWindow->close();
    // Qt deletes an object passed to deleteLater only when its deferred event is handled. Sending
    // these events now completes the closing, so the next opening starts from a new window. The
    // old pointer must not be used from here on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(VisualPropertiesPalette::IsOpen());
    myWindow = OpenWorkbench();
    EXPECT_TRUE(myWindow->myVisuals.empty());
    EXPECT_EQ(myWindow->GetCurrentAction(), 4);
    EXPECT_EQ(myWindow->GetLineWidth(), 2);
    EXPECT_EQ(myWindow->GetColor(), QColor(0x8E, 0x8E, 0x8E));
    EXPECT_TRUE(myWindow->myAuthorName.isEmpty());
    EXPECT_TRUE(VisualPropertiesPalette::IsOpen());
}

TEST_F(SideEditors, TheIconChooserSelectsByCellAndStoresOnASecondClickOnTheSamePoint)
{
    // Cells are 42 pixels wide and high, 12 to a row, the first at (9, 5). The point (60, 60) lies
    // in column 1, row 1, so it gives 12 + 1 = 13. Column 3 of row 6 is 6 * 12 + 3 = 75, the last
    // of the 76 icons, and the cell after it gives -1. Points slightly off the edge, such as (4,
    // 2) and (513, 5), still count for the nearest cell.
    struct Case {
        QPoint at;
        int selected;
    } cases[] = {
        {{4, 2}, 0}, {{60, 60}, 13}, {{9 + 42 * 11 + 41, 5}, 11}, {{513, 5}, 11}, {{9 + 42 * 3, 5 + 42 * 6}, 75},
        {{9 + 42 * 4, 5 + 42 * 6}, -1}, {{300, 300}, -1}, {{20, 305}, -1},
    };
    IconChooser* chooser = IconChooser::Instance();
    EXPECT_EQ(chooser->mySelectedIcon, 0);
    EXPECT_TRUE(chooser->theSaveButton->isEnabled());
    for (const Case& c : cases) {
        chooser->Canvas1_MouseDown(c.at.x(), c.at.y());
        EXPECT_EQ(chooser->mySelectedIcon, c.selected) << c.at.x() << "," << c.at.y();
        // There is nothing to save without a selection, so the button follows it in both
        // directions.
        EXPECT_EQ(chooser->theSaveButton->isEnabled(), c.selected >= 0);
    }
    chooser->close();

    const QFVisualObjectRef e = Add(V::kTypeSensor, 10, 10, 48, 48);
    e->myIconIndex = 40;
    // The script holds one step for each opening: the first stores icon 13 by clicking, the second
    // picks another icon and leaves with Escape.
    ModalScript script;
    script
        .ThenOn<IconChooser>([](IconChooser* sheet) {
            EXPECT_EQ(sheet->mySelectedIcon, 0);  // never the element's own
            sheet->Canvas1_MouseDown(60, 60);
            // One pixel to the right is still icon 13, but the point differs from the last one, so
            // the sheet must stay open. The next click repeats (61, 60) exactly and stores the
            // icon.
            sheet->Canvas1_MouseDown(61, 60);  // the same icon, another point
            EXPECT_TRUE(sheet->isVisible());
            sheet->Canvas1_MouseDown(61, 60);
        })
        .ThenOn<IconChooser>([](IconChooser* sheet) {
            // This selects column 2, row 2, which is icon 26. Escape must drop it, so the element
            // still has 13 at the end.
            sheet->Canvas1_MouseDown(100, 100);
            QTest::keyClick(sheet, Qt::Key_Escape);
        });
    for (int i = 0; i < 2; ++i) {
        IconChooser* sheet = IconChooser::Instance();
        // The sheet is hidden first so that ShowModalWithin is what shows it, by then attached to
        // the element.
        sheet->hide();
        sheet->AttachToVisual(e);
        ShowModalWithin(sheet, myWindow);
    }
    EXPECT_TRUE(script.AllRun());
    EXPECT_EQ(e->myIconIndex, 13);
}

TEST_F(SideEditors, ThePaletteShowsAndWritesTheAttachedElement)
{
    VisualPropertiesPalette* palette = VisualPropertiesPalette::Instance();
    EXPECT_FALSE(palette->WidthField->isEnabled());
    EXPECT_FALSE(palette->ShowNameCheckBox->isEnabled());
    EXPECT_EQ(palette->myIcon, nullptr);

    const QFVisualObjectRef r = Add(V::kTypeRectangle, 120, -1, 30, 30);
    palette->AttachToVisual(r);
    // WidthField holds the element's x and HeightField its y, whatever their names say. The box of
    // 30 by 30 appears in neither.
    EXPECT_EQ(palette->WidthField->text(), "120");
    EXPECT_EQ(palette->HeightField->text(), "-1");
    EXPECT_TRUE(palette->ShowNameCheckBox->isChecked());
    EXPECT_FALSE(palette->ShowDetailsCheckBox->isChecked());
    EXPECT_TRUE(palette->WidthField->isEnabled());
    // A rectangle has no icon, so the palette's picture stays null even with an element attached.
    EXPECT_EQ(palette->myIcon, nullptr);

    // The leading number of a text counts and the rest is dropped, so "120abc" gives 120. A text
    // without a number gives 0, and fractions are cut towards zero: -3.9 becomes -3 and 12.7
    // becomes 12.
    struct Case {
        QString x, y;
        int expectedX, expectedY;
    } cases[] = {{"120abc", "7", 120, 7}, {"", "x", 0, 0}, {"-3.9", "12.7", -3, 12}};
    for (const Case& c : cases) {
        palette->WidthField->setText(c.x);
        palette->HeightField->setText(c.y);
        QTest::keyClick(palette->HeightField, Qt::Key_Return);  // Return in Y stores X too
        EXPECT_EQ(r->myXCoordinate, c.expectedX) << c.x.toStdString();
        EXPECT_EQ(r->myYCoordinate, c.expectedY) << c.y.toStdString();
    }
    palette->WidthField->setText("55");
    // Clicking a box also stores the coordinate typed before it, without Return being pressed.
    palette->ShowDetailsCheckBox->click();
    EXPECT_EQ(r->myXCoordinate, 55);
    EXPECT_TRUE(r->myShowDetails);

    const QFVisualObjectRef icon = Add(V::kTypeSensor, 0, 0, 48, 48);
    icon->myIconIndex = 5;
    palette->AttachToVisual(icon);
    // The pointers are compared, so the palette must show the shared icon itself and not a copy of
    // it.
    EXPECT_EQ(palette->myIcon, QFAppGlobals::myIcons[5]);
    palette->AttachToVisual(nullptr);
    EXPECT_TRUE(palette->WidthField->text().isEmpty());
    EXPECT_TRUE(palette->ShowNameCheckBox->isChecked()) << "the boxes keep their ticks";
    EXPECT_FALSE(palette->ShowDetailsCheckBox->isEnabled());
    // With nothing attached, saving must write to no element. The empty fields would read as 0, so
    // the rectangle's 55 shows that it was left alone.
    palette->SaveValues();
    EXPECT_EQ(r->myXCoordinate, 55);
}

TEST_F(SideEditors, TheTextSheetSavesExactlyWhatWasTypedAndCancelKeepsTheOld)
{
    const QFVisualObjectRef box = Add(V::kTypeText, 10, 10, 100, 50);
    box->myText = "old";
    // The three steps belong to three openings of the sheet: Escape drops the edit, Save keeps
    // spaces and line breaks, and Save with an empty field stores the empty text.
    ModalScript script;
    script
        .ThenOn<TextVisualProperties>([](TextVisualProperties* sheet) {
            EXPECT_EQ(sheet->TextField->toPlainText(), "old");
            sheet->TextField->setPlainText("edited");
            QTest::keyClick(sheet, Qt::Key_Escape);
        })
        .ThenOn<TextVisualProperties>([](TextVisualProperties* sheet) {
            EXPECT_EQ(sheet->TextField->toPlainText(), "old");
            sheet->TextField->setPlainText("  two\nlines  ");
            QTest::mouseClick(sheet->SaveButton, Qt::LeftButton);
        })
        .ThenOn<TextVisualProperties>([](TextVisualProperties* sheet) {
            EXPECT_EQ(sheet->TextField->toPlainText(), "  two\nlines  ");
            sheet->TextField->clear();
            QTest::mouseClick(sheet->SaveButton, Qt::LeftButton);
        });
    for (int i = 0; i < 3; ++i) {
        // The call returns once the sheet is closed, so the element can be checked between two
        // openings.
        myWindow->DoEditVisual(box, myWindow);
        if (i == 1) {
            EXPECT_EQ(box->myText, "  two\nlines  ");
        }
    }
    EXPECT_TRUE(script.AllRun());
    EXPECT_EQ(box->myText, "");
    // Other elements open nothing.
    ModalScript none(300);
    myWindow->DoEditVisual(Add(V::kTypeRectangle, 0, 0, 5, 5), myWindow);
    myWindow->DoEditVisual(nullptr, myWindow);
    // Neither the rectangle nor the null element may open a sheet, and a null element must simply
    // be accepted.
    EXPECT_EQ(none.StepsRun(), 0);
}

TEST_F(SideEditors, ThePropertiesSheetKeepsFreeTextsAndTodayFillsOneField)
{
    ModalScript script;
    script
        .ThenOn<WorkbenchPropertiesDialog>([](WorkbenchPropertiesDialog* sheet) {
            EXPECT_TRUE(sheet->AuthorNameField->text().isEmpty());
            // This button fills the creation date and leaves the modification date empty. The text
            // depends on the clock, so its length alone is checked.
            QTest::mouseClick(sheet->BevelButton1, Qt::LeftButton);
            EXPECT_TRUE(sheet->DateModificationField->text().isEmpty());
            EXPECT_EQ(sheet->DateCreationField->text().size(), 19);
            // PushButton2 closes the sheet without storing, so the date just filled in is gone at
            // the next opening.
            QTest::mouseClick(sheet->PushButton2, Qt::LeftButton);
        })
        .ThenOn<WorkbenchPropertiesDialog>([](WorkbenchPropertiesDialog* sheet) {
            EXPECT_TRUE(sheet->DateCreationField->text().isEmpty());
            sheet->AuthorNameField->setText("Ann");
            // The date fields take any text, and this one must come back unchanged instead of
            // being parsed as a date.
            sheet->DateCreationField->setText("yesterday");
            sheet->CommentField->setText("racks 1-4");
            QTest::mouseClick(sheet->PushButton1, Qt::LeftButton);
        })
        .ThenOn<WorkbenchPropertiesDialog>([](WorkbenchPropertiesDialog* sheet) {
            EXPECT_EQ(sheet->DateCreationField->text(), "yesterday");
            QTest::mouseClick(sheet->PushButton2, Qt::LeftButton);
        });
    // The first opening goes through the tool bar's button, the other two call the method
    // directly. Both ways lead to the same sheet.
    QTest::mouseClick(myWindow->BevelButton2, Qt::LeftButton);
    EXPECT_TRUE(myWindow->myDateCreation.isEmpty());
    myWindow->DoEditWorkbenchProperties();
    myWindow->DoEditWorkbenchProperties();
    EXPECT_TRUE(script.AllRun());
    EXPECT_EQ(myWindow->myAuthorName, "Ann");
    EXPECT_EQ(myWindow->myDateCreation, "yesterday");
    EXPECT_TRUE(myWindow->myDateModification.isEmpty());
    EXPECT_EQ(myWindow->myComment, "racks 1-4");
}

}  // namespace
