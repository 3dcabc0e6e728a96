/*
 * Runs bash on a pseudo-terminal behind a transcript and an input line. StartShell ties the
 * shell's output to OutField and starts it; input goes the other way, from the input line through
 * eventFilter and InField_KeyDown, or from the Action menu and outside callers through DoCommand,
 * and both end in aShell->Write. Create makes an independent window each time, while Instance
 * keeps one in theTranscript and reuses it until it is closed. The windows destroy themselves on
 * closing, and the destructor hangs up the shell.
 */
#include "tools/ShellOutputWindow.h"

#include <QFontDatabase>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "tools/ConnectedShell.h"

namespace {

const QString kTitle = QStringLiteral("Shell Window");
const QString kPostfix = QStringLiteral("winShell");
const QString kShell = QStringLiteral("/bin/bash");
const QString kLineEnd = QStringLiteral("\n");
const QString kFailedToRun = QStringLiteral("--- Failed to run");
const QString kActionCaption = QStringLiteral("Action");
const QStringList kActionItems = {QStringLiteral("Interrupt command [Ctrl-C]"),
                                  QStringLiteral("Send to background [Ctrl-Z & bg]"),
                                  QStringLiteral("Send to forground [fg]")};
// Control characters as the keyboard would send them: 3 is Ctrl-C and 26 is Ctrl-Z. The terminal
// acts on them at once, so they go out without a line end.
const QString kInterrupt = QString(QChar(3));
const QString kSuspend = QString(QChar(26));
const QString kBackground = QStringLiteral("bg");
const QString kForeground = QStringLiteral("fg");
// These rows are positions in kActionItems, since the menu is filled in that order; a row added or
// moved there has to be matched here.
constexpr int kInterruptRow = 0;
constexpr int kBackgroundRow = 1;
constexpr int kForegroundRow = 2;

const QSize kSize(510, 333);
const QSize kMinimumSize(64, 64);
constexpr int kBottomRowHeight = 22;
const QColor kBackgroundColor(0x81, 0x81, 0x81);
const QColor kInputColor(0xB5, 0xD5, 0xFE);
constexpr int kTranscriptPoints = 10;
constexpr int kInputPoints = 12;

// The workbench's transcript; the menu's windows are not kept here.
QPointer<ShellOutputWindow> theTranscript;

}  // namespace

const QString& ShellOutputWindow::LineEnd()
{
    return kLineEnd;
}

const QStringList& ShellOutputWindow::ActionItems()
{
    return kActionItems;
}

ShellOutputWindow* ShellOutputWindow::Create()
{
    // The window owns itself and is deleted after it closes, so a caller must not keep the plain
    // pointer beyond that.
    auto* window = new ShellOutputWindow();
    window->StartShell();
    window->show();
    return window;
}

ShellOutputWindow* ShellOutputWindow::Instance()
{
    if (!theTranscript || theTranscript->IsClosed())
        theTranscript = Create();
    return theTranscript;
}

ShellOutputWindow::ShellOutputWindow() : ToolWindow(kTitle, kPostfix)
{
    QPalette ground = palette();
    ground.setColor(QPalette::Window, kBackgroundColor);
    setPalette(ground);
    setAutoFillBackground(true);
    QWidget* content = MakeContent(kSize, kMinimumSize);

    InField = new QLineEdit(content);
    QFont inputFont = InField->font();
    inputFont.setPointSize(kInputPoints);
    InField->setFont(inputFont);
    QPalette input = InField->palette();
    input.setColor(QPalette::Base, kInputColor);
    input.setColor(QPalette::Text, Qt::black);
    InField->setPalette(input);
    // The filter sees Return before the field does; without it nothing typed would reach the
    // shell.
    InField->installEventFilter(this);

    OutField = new QPlainTextEdit(content);
    OutField->setReadOnly(true);
    OutField->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont transcriptFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    transcriptFont.setPointSize(kTranscriptPoints);
    OutField->setFont(transcriptFont);
    QPalette transcript = OutField->palette();
    transcript.setColor(QPalette::Base, Qt::white);
    transcript.setColor(QPalette::Text, Qt::black);
    OutField->setPalette(transcript);
    OutField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    BevelButton1 = new QToolButton(content);
    BevelButton1->setText(kActionCaption);
    QFont italic = BevelButton1->font();
    italic.setItalic(true);
    BevelButton1->setFont(italic);
    BevelButton1->setFocusPolicy(Qt::NoFocus);
    BevelButton1->setPopupMode(QToolButton::InstantPopup);
    // The button does not take ownership of a menu, so the menu gets the button as parent; it must
    // exist before BevelButton1_Open adds rows to it.
    BevelButton1->setMenu(new QMenu(BevelButton1));
    BevelButton1_Open();

    Separator1 = new QFrame(content);
    Separator1->setFrameShape(QFrame::HLine);
    Separator1->setFixedHeight(1);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(OutField, 1);
    column->addWidget(Separator1);
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(0);
    BevelButton1->setFixedHeight(kBottomRowHeight);
    InField->setFixedHeight(kBottomRowHeight);
    bottom->addWidget(BevelButton1);
    bottom->addWidget(InField, 1);
    column->addLayout(bottom);

    connect(BevelButton1->menu(), &QMenu::triggered, this, [this](QAction* chosen) {
        BevelButton1_Action(static_cast<int>(BevelButton1->menu()->actions().indexOf(chosen)));
    });
    InField->setFocus();
}

// Runs before the child widgets go, so OutField still exists while the shell is closed.
ShellOutputWindow::~ShellOutputWindow()
{
    // Hangs up the shell and its foreground job; the shell passes the
    // hangup on to its other jobs.
    if (aShell)
        aShell->Close();
}

void ShellOutputWindow::StartShell()
{
    RestorePlace();
    aShell = std::make_unique<ConnectedShell>();
    // Terminal mode and the output field are set before Execute, so both are in place when bash
    // prints its first prompt.
    aShell->SetTerminal(true);
    aShell->ConnectToField(OutField);
    aShell->Execute(kShell, {});
}

void ShellOutputWindow::BevelButton1_Open()
{
    for (const QString& row : kActionItems)
        BevelButton1->menu()->addAction(row);
}

void ShellOutputWindow::BevelButton1_Action(int row)
{
    switch (row) {
    case kInterruptRow:
        DoCommand(kInterrupt);
        break;
    case kBackgroundRow:
        // Ctrl-Z stops the foreground job and gives the prompt back to bash, which then reads bg
        // and lets the job run on in the background.
        DoCommand(kSuspend);
        DoCommand(kBackground + kLineEnd);
        break;
    case kForegroundRow:
        DoCommand(kForeground + kLineEnd);
        break;
    default:
        break;
    }
}

void ShellOutputWindow::DoCommand(const QString& s)
{
    if (!aShell)
        return;
    if (!aShell->IsRunning()) {
        // A cursor of its own appends at the end without replacing what the user has selected.
        QTextCursor end(OutField->document());
        end.movePosition(QTextCursor::End);
        end.insertText(kLineEnd + kFailedToRun);
        return;
    }
    aShell->Write(s.toUtf8());
}

void ShellOutputWindow::Show()
{
    show();
    raise();
    activateWindow();
}

void ShellOutputWindow::InField_KeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    if (aShell && aShell->IsRunning())
        aShell->Write((InField->text() + kLineEnd).toUtf8());
    // The line is cleared whether or not a shell took it; an empty line is sent too, as a bare
    // line end.
    InField->clear();
}

bool ShellOutputWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The field's own handling always goes on.
    if (watched == InField && event->type() == QEvent::KeyPress)
        InField_KeyDown(static_cast<QKeyEvent*>(event)->key());
    return ToolWindow::eventFilter(watched, event);
}
