/*
 * Shows stored log messages in a list that can be deleted from and refreshed but not edited. The
 * constructor places the list, its buttons and the count, then ListBox1_Open describes the
 * columns, installs the colour rule and sets the model. No slave controls or add button are
 * attached, so rows are only displayed and deleted here. The refresh button bypasses the list's
 * action messages and notifies the model's view directly.
 */
#include "centers/LogWindow.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>

#include "centers/QFBevelButton.h"
#include "centers/QFListBox.h"
#include "centers/QFStaticText.h"
#include "records/QFModelDB_Log.h"

namespace {

const QString kTitle = QStringLiteral("Log Messages");
const QString kHelpText = QStringLiteral("\r\r\r\rLog Messages\r\rCurrently, no messages are available.");
const QString kDelete = QStringLiteral("-");
const QString kUpdate = QStringLiteral("Update");
const QString kNoCount = QStringLiteral("-");
const QString kHigh = QStringLiteral("high");
// The fourth column has no heading and a width of 0: it carries the severity for
// ListBox1_CellTextColour without showing it. Headings, widths and keys share one order, and
// kSeverityColumn must remain the index of logs.severity, here 3.
const QStringList kHeadings = {QStringLiteral("Sensor"), QStringLiteral("Time"), QStringLiteral("Title"), QString()};
const QList<int> kWidths = {100, 140, -1, 0};
const QStringList kDataKeys = {QStringLiteral("logs.sensor"), QStringLiteral("logs.timestamp"),
                               QStringLiteral("logs.title"), QStringLiteral("logs.severity")};
const QString kTable = QStringLiteral("logs");
constexpr int kSeverityColumn = 3;
const QColor kHighColour(0xFF, 0x00, 0x00);
const QColor kNormalColour(0x00, 0x00, 0x00);

QPointer<LogWindow> theWindow;

}  // namespace

LogWindow* LogWindow::Instance()
{
    if (!theWindow || theWindow->IsClosed())
        theWindow = new LogWindow();
    return theWindow;
}

LogWindow::LogWindow()
    : RecordWindow({kTitle, kPostfix, true, Style::Document, QSize(489, 304), QSize(450, 250)})
{
    using A = ControlAnchors;
    ListBox1 = Place(new QFListBox(Content()), QRect(0, 0, 489, 284), A::All);
    DeleteInvButton = Place(new QFBevelButton(Content(), kDelete), QRect(0, 284, 20, 20), A::Left | A::Bottom);
    DeleteInvButton->setEnabled(false);
    CountInfoField = Place(new QFStaticText(Content(), kNoCount), QRect(98, 284, 371, 20), A::Left | A::Right | A::Bottom);
    CountInfoField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LagerListHelpText = HelpText(kHelpText, QRect(10, -5, 469, 295), A::All);
    DeleteInvButton1 = Place(new QToolButton(Content()), QRect(20, 284, 66, 20), A::Left | A::Bottom);
    DeleteInvButton1->setText(kUpdate);
    connect(DeleteInvButton1, &QToolButton::pressed, this, &LogWindow::DeleteInvButton1_MouseDown);
    ListBox1_Open();
}

void LogWindow::ListBox1_Open()
{
    ListBox1->SetColumns(kHeadings, kWidths);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1->Rows()->SetTextColourRule(&LogWindow::ListBox1_CellTextColour);
    ListBox1->SetDataKeys(kDataKeys);
    ListBox1->SetTableKey(kTable);
    ListBox1->AttachDeleteButton(DeleteInvButton);
    ListBox1->AttachCountInfoField(CountInfoField);
    ListBox1->AttachHelpText(LagerListHelpText);
    ListBox1->SetModel(std::make_unique<QFModelDB_Log>(ListBox1));
}

QColor LogWindow::ListBox1_CellTextColour(const QFListBoxModel& rows, int row)
{
    // The whole cell has to match: "High" and "HIGH" give red, while "highest" or an empty
    // severity gives black.
    return rows.Cell(row, kSeverityColumn).compare(kHigh, Qt::CaseInsensitive) == 0 ? kHighColour : kNormalColour;
}

void LogWindow::DeleteInvButton1_MouseDown()
{
    // Relies on the model set in ListBox1_Open, which is why GetModel is not tested; the view is,
    // and without one the press does nothing.
    if (QFView* view = ListBox1->GetModel()->GetView())
        view->NotifyModelChanged(nullptr);
}
