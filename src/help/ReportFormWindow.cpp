/*
 * Takes a report form through a send and builds the controls that its derived forms lay out. A
 * press of Send has the derived form's MakeReport read the controls, hands the result to a new
 * ReportPost, and PostEnded puts the form back when that post's Finished signal arrives. Between
 * the two, mySending and the disabled Send and Close buttons mark the send as under way. The Make
 * functions are called from the derived constructors, and ConnectButtons has to follow the
 * creation of both buttons. Creation order is also the default Tab order in Qt.
 */
#include "help/ReportFormWindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "framework/base/ApplicationVersion.h"
#include "framework/base/Date.h"
#include "framework/base/UserInterface.h"
#include "framework/desktop/BusyIndicator.h"
#include "help/ReportPost.h"

namespace {

const QString kLineEnd = QStringLiteral("\n");
const QString kNotSent = QStringLiteral("Message not sent.");
const QString kEnableConnection = QStringLiteral("You might wish to enable your internet connection.");
const QString kThanks = QStringLiteral("Thanks for your feedback!");
const QString kProcessed = QStringLiteral("Your message will shortly be processed. We listen and we act!");

// The forms' texts are 12 of the layout's pixels, like their geometry.
constexpr int kTextPixelSize = 12;

void UseFormFont(QWidget* control)
{
    QFont font = control->font();
    // A size in pixels, not points, keeps the text in proportion to the fixed control geometry
    // whatever the screen's resolution setting.
    font.setPixelSize(kTextPixelSize);
    control->setFont(font);
}

}  // namespace

// ---- The send -------------------------------------------------------------

void ReportFormWindow::PushButton1_Action()
{
    // The disabled button already stops a second click; this guard covers direct calls of this
    // public method during a send.
    if (mySending)
        return;
    // A snapshot of the controls. The text fields stay editable during the send, and what is typed
    // then goes into the report of a later press.
    const DictionaryRef report = MakeReport();

    mySending = true;
    PushButton1->setEnabled(false);
    // SendFeedback::CancelClose reads this button's enabled state to refuse closing, so it has to
    // stay disabled until the post has ended.
    aCloseButton->setEnabled(false);
    ChasingArrows1->show();

    // A post of its own for every press; it goes with the form.
    auto* post = new ReportPost(this);
    // Connected before Start so that the end of the post cannot be missed. The post is still
    // emitting its signal when this runs, hence deleteLater instead of a direct delete. With the
    // form as context, the connection ends when the form is destroyed.
    connect(post, &ReportPost::Finished, this, [this, post](bool sent) {
        post->deleteLater();
        PostEnded(sent);
    });
    post->Start(report);
}

// Restores the controls before a message box appears, for both outcomes. Send therefore works
// again after a failure, while after a success it is disabled once more when the box has been
// dismissed.
void ReportFormWindow::PostEnded(bool sent)
{
    mySending = false;
    ChasingArrows1->hide();
    aCloseButton->setEnabled(true);
    PushButton1->setEnabled(true);

    if (!sent) {
        // The contents stay for another try.
        HoldWhile([] { Ui::MsgBox(kNotSent + kLineEnd + kLineEnd + kEnableConnection); });
        // Leaves Send enabled, so the next press builds a new report from the kept contents.
        return;
    }
    // One open form sends one report.
    if (HoldWhile([] { Ui::MsgBox(kThanks + kLineEnd + kLineEnd + kProcessed); }))
        PushButton1->setEnabled(false);
}

void ReportFormWindow::aCloseButton_Action()
{
    close();
}

void ReportFormWindow::AddApplicationFields(const DictionaryRef& report, const QString& feedbackType)
{
    const ApplicationVersion version = ApplicationVersion::Current();
    report->SetValue(QStringLiteral("Feedback-Type"), feedbackType);
    // The executable's file name with its extension but without its folder: /opt/tools/app.bin is
    // reported as app.bin.
    report->SetValue(QStringLiteral("App-Name"), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    report->SetValue(QStringLiteral("App-Version"), version.Numbers());
    report->SetValue(QStringLiteral("App-Long Version"), version.LongVersion);
    report->SetValue(QStringLiteral("App-Short Version"), version.ShortVersion);
}

QString ReportFormWindow::ClientDate()
{
    return Date().SQLDateTime();
}

// ---- The controls ---------------------------------------------------------

void ReportFormWindow::MakeContactFields(int top, int width)
{
    // Distance from one row's top to the next. With top 46 the rows start at 46, 78 and 110, and
    // the last ends at 132; with top 54 it ends at 140. Controls placed below by the forms start
    // after that.
    constexpr int kRow = 32;
    const QRect label(20, top, 110, 22);
    const QRect field(140, top, width, 22);
    StaticText1 = MakeLabel("StaticText1", QStringLiteral("Name"), label, Qt::AlignRight);
    NameField = MakeLineField("NameField", field);
    StaticText2 = MakeLabel("StaticText2", QStringLiteral("Email adress"), label.translated(0, kRow), Qt::AlignRight);
    EmailField = MakeLineField("EmailField", field.translated(0, kRow));
    StaticText3 = MakeLabel("StaticText3", QStringLiteral("Company"), label.translated(0, 2 * kRow), Qt::AlignRight);
    CompanyField = MakeLineField("CompanyField", field.translated(0, 2 * kRow));
}

QLabel* ReportFormWindow::MakeLabel(const char* name, const QString& text, const QRect& where, Qt::Alignment align)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(QLatin1String(name));
    // Callers choose the horizontal side; the vertical centring is added here so that a caption
    // lines up with the field of equal height beside it.
    label->setAlignment(align | Qt::AlignVCenter);
    label->setGeometry(where);
    UseFormFont(label);
    return label;
}

QLineEdit* ReportFormWindow::MakeLineField(const char* name, const QRect& where)
{
    auto* field = new QLineEdit(this);
    field->setObjectName(QLatin1String(name));
    field->setGeometry(where);
    UseFormFont(field);
    return field;
}

QFrame* ReportFormWindow::MakeSeparator(const char* name, const QRect& where)
{
    auto* line = new QFrame(this);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(where);
    return line;
}

QPlainTextEdit* ReportFormWindow::MakeMessageField(const QRect& where)
{
    // Stored in the member here, as are the busy indicator and the check box, whereas labels, line
    // fields, separators and buttons are assigned by the caller from the returned pointer.
    MessageField = new QPlainTextEdit(this);
    MessageField->setObjectName(QStringLiteral("MessageField"));
    MessageField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of putting a tab character into the message.
    MessageField->setTabChangesFocus(true);
    MessageField->setGeometry(where);
    UseFormFont(MessageField);
    return MessageField;
}

QPushButton* ReportFormWindow::MakeButton(const char* name, const QString& text, const QRect& where)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(where);
    UseFormFont(button);
    return button;
}

BusyIndicator* ReportFormWindow::MakeBusyIndicator(const QRect& where)
{
    ChasingArrows1 = new BusyIndicator(this);
    ChasingArrows1->setObjectName(QStringLiteral("ChasingArrows1"));
    ChasingArrows1->setGeometry(where);
    // Without an explicit hide, a child widget would appear together with its window; this one
    // stays hidden until a send shows it.
    ChasingArrows1->hide();
    return ChasingArrows1;
}

QCheckBox* ReportFormWindow::MakeCheckBox(const QString& text, const QRect& where)
{
    KeepMeInformedCheckBox = new QCheckBox(text, this);
    KeepMeInformedCheckBox->setObjectName(QStringLiteral("KeepMeInformedCheckBox"));
    KeepMeInformedCheckBox->setGeometry(where);
    UseFormFont(KeepMeInformedCheckBox);
    return KeepMeInformedCheckBox;
}

// A second call would add second connections, and a click would then run its action twice.
void ReportFormWindow::ConnectButtons()
{
    connect(PushButton1, &QPushButton::clicked, this, &ReportFormWindow::PushButton1_Action);
    connect(aCloseButton, &QPushButton::clicked, this, &ReportFormWindow::aCloseButton_Action);
}
