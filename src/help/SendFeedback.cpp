/*
 * Lays out the feedback form, guards it against closing during a send and turns its controls into
 * a report. SingleWindow holds the open form, while the inherited code runs the send and calls
 * MakeReport for the contents. That code also disables Close for the time of the send, and
 * CancelClose relies on this state instead of keeping one of its own.
 */
#include "help/SendFeedback.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "framework/base/UserInterface.h"
#include "help/SingleWindow.h"

namespace {

const QString kTitle = QStringLiteral("Send Report");
const QSize kSize(546, 409);
const QString kFeedbackType = QStringLiteral("*** In app feedback ***");
const QString kKeepMeInformedYes = QStringLiteral(">> YES <<");
const QString kKeepMeInformedNo = QStringLiteral("NO");

SingleWindow<SendFeedback> theFeedbackForm;

}  // namespace

SendFeedback* SendFeedback::Instance()
{
    // While a form is open this returns that same one with its contents. After a successful send
    // its Send button stays disabled, so another report needs the form closed and opened anew.
    return theFeedbackForm.Get([] { return new SendFeedback; });
}

SendFeedback* SendFeedback::Existing()
{
    return theFeedbackForm.Existing();
}

SendFeedback::SendFeedback()
{
    setObjectName(QStringLiteral("SendFeedback"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    SetTitle(kTitle);
    setFixedSize(kSize);

    // The three rows start at 54, 86 and 118 and end at 140, which leaves room for the check box
    // row at 150 above the separator at 182.
    MakeContactFields(54, 386);
    Separator1 = MakeSeparator("Separator1", QRect(20, 182, 506, 4));
    MakeMessageField(QRect(20, 196, 506, 162));
    PushButton1 = MakeButton("PushButton1", QStringLiteral("Send"), QRect(440, 369, 86, 26));
    MakeBusyIndicator(QRect(510, 14, 16, 16));
    aCloseButton = MakeButton("aCloseButton", QStringLiteral("Close"), QRect(344, 369, 86, 26));
    // Return and Escape both close the form.
    SetDefaultButton(aCloseButton);
    SetCancelButton(aCloseButton);
    StaticText4 = MakeLabel("StaticText4", QStringLiteral("Please fill at least the last field."),
                            QRect(20, 371, 300, 22), Qt::AlignLeft);
    QFont italic = StaticText4->font();
    italic.setItalic(true);
    StaticText4->setFont(italic);
    StaticText5 = MakeLabel("StaticText5", QStringLiteral("Your valued feedback..."), QRect(20, 12, 400, 22),
                            Qt::AlignLeft);
    Separator2 = MakeSeparator("Separator2", QRect(20, 40, 506, 4));
    // Starts at 140, the left edge of the contact fields, with its caption in their label column.
    // Unlike in the bug-report form the box stays enabled and is not tied to the e-mail field, so
    // the user's choice is what gets sent.
    MakeCheckBox(QStringLiteral("Yes, keep me informed"), QRect(140, 150, 300, 22));
    StaticText6 =
        MakeLabel("StaticText6", QStringLiteral("General Interest"), QRect(20, 150, 110, 22), Qt::AlignRight);

    ConnectButtons();
    PlaceCentred();
}

// Close's enabled state stands for "no send running": PushButton1_Action disables it and PostEnded
// enables it before showing the outcome. Code that disabled Close for another reason would also
// block closing.
bool SendFeedback::CancelClose(bool appQuitting)
{
    // Quitting makes no difference: a running send refuses that close as well.
    Q_UNUSED(appQuitting)
    if (aCloseButton->isEnabled())
        return false;
    Ui::Beep();
    return true;
}

// Reads the controls at the moment of the call, in posting order. The keep-me-informed pair comes
// after the name here, but before the address in the bug report. The hint to fill in the last
// field is not enforced, so an empty message is accepted.
DictionaryRef SendFeedback::MakeReport() const
{
    DictionaryRef report = Dictionary::Create();
    AddApplicationFields(report, kFeedbackType);
    report->SetValue(QStringLiteral("Client-Email"), EmailField->text());
    report->SetValue(QStringLiteral("Client-Name"), NameField->text());
    report->SetValue(QStringLiteral("Keep-Me-Informed"),
                     KeepMeInformedCheckBox->isChecked() ? kKeepMeInformedYes : kKeepMeInformedNo);
    report->SetValue(QStringLiteral("Client-Company"), CompanyField->text());
    report->SetValue(QStringLiteral("Client-Date"), ClientDate());
    report->SetValue(QStringLiteral("Client-System"), kClientSystem);
    report->SetValue(QStringLiteral("Client-Message"), MessageField->toPlainText());
    return report;
}
