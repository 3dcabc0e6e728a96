/*
 * Lays out the bug-report form and turns its controls into a report. SingleWindow keeps track of
 * the open form, and the inherited send code calls MakeReport when Send is pressed. The user's
 * address drives the keep-me-informed box through EmailField_TextChange, so that box is an
 * indicator here and not a choice. The error fields are read-only to the user but still go into
 * the report.
 */
#include "help/SendBugReport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "help/SingleWindow.h"

namespace {

const QString kTitle = QStringLiteral("Bug Reporter");
const QSize kSize(548, 451);
const QString kFeedbackType = QStringLiteral("*** In app bug report ***");
const QString kKeepMeInformedYes = QStringLiteral(">>> YES <<<");
const QString kKeepMeInformedNo = QStringLiteral("No.");

SingleWindow<SendBugReport> theBugReportForm;

}  // namespace

SendBugReport* SendBugReport::Instance()
{
    // The constructor is private, so the form is created in this lambda, which has a member's
    // access, and not inside SingleWindow. A form that has closed is replaced by a new one, with
    // blank fields and Send enabled again.
    return theBugReportForm.Get([] { return new SendBugReport; });
}

SendBugReport* SendBugReport::Existing()
{
    return theBugReportForm.Existing();
}

SendBugReport::SendBugReport()
{
    setObjectName(QStringLiteral("SendBugReport"));
    // CustomizeWindowHint switches off the default title bar hints, so the wanted ones are listed.
    // Maximize is absent, in keeping with the fixed size.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    SetTitle(kTitle);
    setFixedSize(kSize);

    MakeContactFields(46, 388);
    Separator1 = MakeSeparator("Separator1", QRect(20, 142, 508, 4));
    MakeMessageField(QRect(20, 254, 508, 146));
    PushButton1 = MakeButton("PushButton1", QStringLiteral("Send"), QRect(442, 411, 86, 26));
    MakeBusyIndicator(QRect(512, 14, 16, 16));
    aCloseButton = MakeButton("aCloseButton", QStringLiteral("Close"), QRect(346, 411, 86, 26));
    SetDefaultButton(PushButton1);
    SetCancelButton(aCloseButton);
    StaticText4 =
        MakeLabel("StaticText4", QStringLiteral("Error Message"), QRect(20, 156, 110, 22), Qt::AlignRight);
    StaticText5 = MakeLabel("StaticText5", QStringLiteral("Error Code"), QRect(20, 188, 110, 22), Qt::AlignRight);
    Separator2 = MakeSeparator("Separator2", QRect(20, 220, 508, 4));
    ErrorMessage = MakeLineField("ErrorMessage", QRect(140, 156, 388, 22));
    ErrorMessage->setReadOnly(true);
    ErrorCode = MakeLineField("ErrorCode", QRect(140, 188, 388, 22));
    ErrorCode->setReadOnly(true);
    StaticText6 = MakeLabel("StaticText6", QStringLiteral("Please issue a bug report. All fields are optional."),
                            QRect(20, 12, 460, 22), Qt::AlignLeft);
    MakeCheckBox(QStringLiteral("Keep me informed"), QRect(20, 413, 250, 22));
    // Starts from the font MakeCheckBox has set, so the italic text keeps the forms' pixel size.
    QFont italic = KeepMeInformedCheckBox->font();
    italic.setItalic(true);
    KeepMeInformedCheckBox->setFont(italic);
    // The user cannot toggle the box; its state comes from the e-mail field alone.
    KeepMeInformedCheckBox->setEnabled(false);
    StaticText7 = MakeLabel("StaticText7", QStringLiteral("Last User Action"), QRect(20, 230, 200, 20),
                            Qt::AlignLeft);

    // textChanged also fires when code sets the text, not just on typing, so the box follows in
    // both cases. EmailField must exist by now, which MakeContactFields saw to.
    connect(EmailField, &QLineEdit::textChanged, this, &SendBugReport::EmailField_TextChange);
    ConnectButtons();
}

void SendBugReport::EmailField_TextChange()
{
    // Any text counts, with no check of its form: a single letter or a space checks the box, and
    // emptying the field unchecks it.
    KeepMeInformedCheckBox->setChecked(!EmailField->text().isEmpty());
}

// The order of the calls is the order in which the pairs are posted. No field is checked for
// content, so an entirely blank form can be sent.
DictionaryRef SendBugReport::MakeReport() const
{
    DictionaryRef report = Dictionary::Create();
    AddApplicationFields(report, kFeedbackType);
    // Key and answers are spelled differently from those in SendFeedback::MakeReport, so the two
    // cannot be swapped or shared without changing what is posted.
    report->SetValue(QStringLiteral("KeepMe Informed"),
                     KeepMeInformedCheckBox->isChecked() ? kKeepMeInformedYes : kKeepMeInformedNo);
    report->SetValue(QStringLiteral("Client-Email"), EmailField->text());
    report->SetValue(QStringLiteral("Client-Name"), NameField->text());
    report->SetValue(QStringLiteral("Client-Company"), CompanyField->text());
    report->SetValue(QStringLiteral("Client-Date"), ClientDate());
    report->SetValue(QStringLiteral("Client-System"), kClientSystem);
    report->SetValue(QStringLiteral("Bug-Code"), ErrorCode->text());
    report->SetValue(QStringLiteral("Bug-Message"), ErrorMessage->text());
    report->SetValue(QStringLiteral("Client-Message"), MessageField->toPlainText());
    return report;
}
