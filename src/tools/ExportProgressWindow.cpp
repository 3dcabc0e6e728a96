/*
 * Shows an export's progress in one shared window. The exporting code takes the window from
 * Instance and pushes the maximum, value, count and message into it. The Cancel button and Escape
 * only raise a flag; stopping is up to the caller, which has to ask IsCanceled.
 */
#include "tools/ExportProgressWindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "framework/desktop/ProgressBar.h"

namespace {

const QString kTitle = QStringLiteral("Untitled");
const QString kExporting = QStringLiteral("Exporting Data...");
const QString kProcessed = QStringLiteral("Processed");
const QString kCancel = QStringLiteral("Cancel");
const QSize kSize(451, 150);
const QSize kMinimumSize(64, 64);
constexpr int kInitialMaximum = 100;

// QPointer turns null by itself when the window is destroyed, so Instance does not hand out a
// dangling pointer.
QPointer<ExportProgressWindow> theWindow;

}  // namespace

ExportProgressWindow* ExportProgressWindow::Instance()
{
    // A closed window can still exist, so a non-null pointer alone does not mean it can be used.
    // An open one comes back as it stands, with its flag and last values.
    if (!theWindow || theWindow->IsClosed())
        theWindow = new ExportProgressWindow();
    return theWindow;
}

ExportProgressWindow::ExportProgressWindow() : ToolWindow(kTitle, QString())
{
    // Stores no place and answers no keys of its own; Escape is Cancel.
    SetAnswersStandardKeys(false);
    setWindowFlag(Qt::Dialog);
    QWidget* content = MakeContent(kSize, kMinimumSize);

    MessageText = new QLabel(kExporting, content);
    MainProgressBar = new ProgressBar(content);
    MainProgressBar->SetMaximum(kInitialMaximum);
    MainProgressBar->SetValue(0);
    StaticText2 = new QLabel(kProcessed, content);
    StaticText2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SuccessCountField = new QLabel(QStringLiteral("0"), content);
    PushButton1 = new QPushButton(kCancel, content);
    SetDefaultButtons(nullptr, PushButton1);

    auto* grid = new QGridLayout(content);
    grid->addWidget(MessageText, 0, 0, 1, 3);
    grid->addWidget(MainProgressBar, 1, 0, 1, 3);
    grid->addWidget(StaticText2, 2, 0);
    grid->addWidget(SuccessCountField, 2, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    grid->addWidget(PushButton1, 4, 2);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
}

void ExportProgressWindow::SetMaximum(qint32 n)
{
    MainProgressBar->SetMaximum(n);
    // repaint draws before it returns; update would wait for the event loop, which does not turn
    // while the caller is busy.
    MainProgressBar->repaint();
}

void ExportProgressWindow::SetValue(qint32 n)
{
    MainProgressBar->SetValue(n);
    MainProgressBar->repaint();
}

void ExportProgressWindow::SetSucessCount(qint32 n)
{
    SuccessCountField->setText(QString::number(n));
    SuccessCountField->repaint();
}

void ExportProgressWindow::SetText(const QString& s)
{
    MessageText->setText(s);
    MessageText->repaint();
}

void ExportProgressWindow::PushButton1_Action()
{
    myIsCanceled = true;
}
