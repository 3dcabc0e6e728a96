/*
 * Lets the user edit the stored preferences on three tabs and choose the polling interval. The
 * constructor builds every control before it connects any signal; Open then loads the stored
 * values into the fields and checks for the notifier. Save writes the fields back into the
 * preferences and closes, Cancel only closes, while a new interval goes straight to the engine.
 * Edits of GrowlPath restart myCheckTimer, and CheckGrowlAvailability runs when it expires,
 * showing or hiding the hint. Closing deletes the window, so no pointer to it may be kept.
 */
#include "help/PrefsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <iterator>

#include "core/QFGlobals.h"
#include "core/QFGrowl.h"
#include "framework/desktop/ControlAnchors.h"
#include "framework/desktop/HelpTag.h"
#include "help/SingleWindow.h"
#include "monitor/QFAppGlobals.h"
#include "monitor/QFServerManager.h"

namespace {

const QString kTitle = QStringLiteral("NRV Preferences");
const QSize kSize(460, 324);

const QString kTimingTab = QStringLiteral("Timing");
const QString kNotificationsTab = QStringLiteral("Notifications");
const QString kEmailTab = QStringLiteral("Email");
const QString kSave = QStringLiteral("Save");
const QString kCancel = QStringLiteral("Cancel");
const QString kEnableGrowl = QStringLiteral("Enable GROWL");
const QString kNotFoundHint = QStringLiteral("'growlnotify' not found");
const QColor kHintColour(0x2F, 0x2F, 0x2F);
const QString kDefaultLocation = QStringLiteral("Default Location");
const QString kPollingInterval = QStringLiteral("Polling interval");
const QStringList kIntervals = {QStringLiteral("5 seconds"), QStringLiteral("10 seconds"),
                                QStringLiteral("30 seconds"), QStringLiteral("60 seconds"),
                                QStringLiteral("5 minutes")};
// Matched to kIntervals by position, so both lists must keep the same length and order: index 4 is
// "5 minutes" and 300.
const int kIntervalSeconds[] = {5, 10, 30, 60, 300};
const QString kMailHeading = QStringLiteral("Mail server for outgoing email");
const QString kServerAddress = QStringLiteral("Server Address");
const QString kServerHelpTag = QStringLiteral(
    "Server Address\r\rPlease enter the IP-address or a FQDN of your outgoing SMTP server.\r\r"
    "Examples:\r\rIP :: 192.0.2.25\rFQDN :: smtp.example.org");

SingleWindow<PrefsWindow> thePrefsWindow;

// A text setting as the window shows it: a key never stored shows empty.
QString StoredText(const QFGlobals::PreferencesRef& preferences, const QString& key)
{
    const Variant value = preferences->GetProperty(key);
    const QString text = value.toString();
    // A missing key comes back as the text kNotFound; the type is tested too, so only a text can
    // count as that marker.
    return VariantKind::IsText(value) && text == QFPreferences::kNotFound ? QString() : text;
}

// The switch is on only for a stored true: a key never stored is off.
bool StoredSwitch(const QFGlobals::PreferencesRef& preferences, const QString& key)
{
    const Variant value = preferences->GetProperty(key);
    // The type is tested before converting, so a text, such as the not-found marker, never turns
    // the switch on.
    return VariantKind::IsBoolean(value) && value.toBool();
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& where,
                  Qt::Alignment align = Qt::AlignLeft)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(align | Qt::AlignVCenter);
    label->setGeometry(where);
    return label;
}

QLineEdit* MakeField(QWidget* parent, const char* name, const QString& text, const QRect& where)
{
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(QLatin1String(name));
    field->setGeometry(where);
    return field;
}

}  // namespace

PrefsWindow* PrefsWindow::Instance()
{
    return thePrefsWindow.Get([] { return new PrefsWindow; });
}

PrefsWindow* PrefsWindow::Existing()
{
    return thePrefsWindow.Existing();
}

PrefsWindow::PrefsWindow()
{
    setObjectName(QStringLiteral("PrefsWindow"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinMaxButtonsHint);
    SetTitle(kTitle);
    resize(kSize);
    // Wider if the user likes, never taller or smaller.
    setMinimumSize(kSize);
    setMaximumHeight(kSize.height());
    // Has to exist before the window is shown, because resizeEvent uses it without a test. Qt
    // holds back the resize events of a hidden window until then.
    myAnchors = std::make_unique<ControlAnchors>(kSize);

    MainTabPanel = new QTabWidget(this);
    MainTabPanel->setObjectName(QStringLiteral("MainTabPanel"));
    myAnchors->Add(MainTabPanel, QRect(12, 12, 436, 258), ControlAnchors::All);
    auto* timing = new QWidget;
    auto* notifications = new QWidget;
    auto* email = new QWidget;
    MainTabPanel->addTab(timing, kTimingTab);
    MainTabPanel->addTab(notifications, kNotificationsTab);
    MainTabPanel->addTab(email, kEmailTab);
    MainTabPanel->setCurrentIndex(0);

    PushButton1 = new QPushButton(kSave, this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    // Ends at 358 + 90 = 448, leaving a margin of 12 in the 460 wide window; Cancel ends at 348,
    // 10 short of this button.
    myAnchors->Add(PushButton1, QRect(358, 284, 90, 26), ControlAnchors::Right | ControlAnchors::Bottom);
    SetDefaultButton(PushButton1);
    PushButton2 = new QPushButton(kCancel, this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    myAnchors->Add(PushButton2, QRect(258, 284, 90, 26), ControlAnchors::Right | ControlAnchors::Bottom);
    SetCancelButton(PushButton2);

    // The connections below need the controls made here: GrowlPath, BevelButton1, PopupMenu1 and
    // UseGROWLCheckBox.
    BuildNotificationsTab(notifications);
    BuildTimingTab(timing);
    BuildEmailTab(email);

    connect(PushButton1, &QPushButton::clicked, this, &PrefsWindow::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &PrefsWindow::PushButton2_Action);
    // Fires for setText from code as well as for typing, so the default-folder button also leads
    // to a check when it changes the text.
    connect(GrowlPath, &QLineEdit::textChanged, this, &PrefsWindow::GrowlPath_TextChange);
    GrowlPath->installEventFilter(this);
    connect(BevelButton1, &QPushButton::clicked, this, &PrefsWindow::BevelButton1_Action);
    // Attached after the first item was selected: building the window sets
    // no interval.
    connect(PopupMenu1, &QComboBox::currentIndexChanged, this, &PrefsWindow::PopupMenu1_Change);

    // The check box enables the folder and its button while it is on.
    auto follow = [this](bool on) {
        // Disabling the field only stops editing; WriteValuesToDisc stores its text either way.
        GrowlPath->setEnabled(on);
        BevelButton1->setEnabled(on);
    };
    connect(UseGROWLCheckBox, &QCheckBox::toggled, this, follow);
    // toggled reports changes only, so the starting state is applied by hand: the box is off and
    // both controls begin disabled.
    follow(UseGROWLCheckBox->isChecked());

    myCheckTimer.setSingleShot(true);
    myCheckTimer.setInterval(kCheckPauseMs);
    connect(&myCheckTimer, &QTimer::timeout, this, &PrefsWindow::CheckGrowlAvailability);

    PlaceCentred();
}

// Defined here, where ControlAnchors is a complete type, as the smart pointer needs to delete it.
PrefsWindow::~PrefsWindow() = default;

void PrefsWindow::BuildNotificationsTab(QWidget* tab)
{
    UseGROWLCheckBox = new QCheckBox(kEnableGrowl, tab);
    UseGROWLCheckBox->setObjectName(QStringLiteral("UseGROWLCheckBox"));
    UseGROWLCheckBox->setGeometry(20, 18, 300, 22);
    UseGROWLCheckBox->setChecked(false);

    GrowlPath = MakeField(tab, "GrowlPath", kDefaultFolder, QRect(20, 52, 260, 24));

    GrowlInfoField = MakeLabel(tab, "GrowlInfoField", kNotFoundHint, QRect(20, 190, 300, 20));
    QPalette grey = GrowlInfoField->palette();
    grey.setColor(QPalette::WindowText, kHintColour);
    GrowlInfoField->setPalette(grey);
    GrowlInfoField->hide();

    BevelButton1 = new QPushButton(kDefaultLocation, tab);
    BevelButton1->setObjectName(QStringLiteral("BevelButton1"));
    BevelButton1->setGeometry(290, 51, 126, 26);
    // Leaves the keyboard focus where it was when the button is clicked, and keeps the button out
    // of the Tab order.
    BevelButton1->setFocusPolicy(Qt::NoFocus);
}

void PrefsWindow::BuildTimingTab(QWidget* tab)
{
    StaticText1 = MakeLabel(tab, "StaticText1", kPollingInterval, QRect(20, 20, 140, 24), Qt::AlignRight);
    PopupMenu1 = new QComboBox(tab);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addItems(kIntervals);
    PopupMenu1->setCurrentIndex(0);
    PopupMenu1->setGeometry(170, 20, 160, 26);
}

void PrefsWindow::BuildEmailTab(QWidget* tab)
{
    StaticText2 = MakeLabel(tab, "StaticText2", kMailHeading, QRect(20, 14, 380, 22));
    QFont bold = StaticText2->font();
    bold.setBold(true);
    StaticText2->setFont(bold);
    StaticText3 = MakeLabel(tab, "StaticText3", kServerAddress, QRect(20, 50, 110, 24), Qt::AlignRight);
    OutgoingSMTPServerField = MakeField(tab, "OutgoingSMTPServerField", QString(), QRect(140, 50, 260, 24));
    SetHelpTag(OutgoingSMTPServerField, kServerHelpTag);
}

// ---- Events ---------------------------------------------------------------

void PrefsWindow::Open()
{
    Init();
    LoadValuesFromDisc();
    // Comes after loading because it reads the text in GrowlPath. It also stops the timer that
    // loading may have started, so opening makes one check, not two.
    CheckGrowlAvailability();
}

void PrefsWindow::Init() {}

void PrefsWindow::resizeEvent(QResizeEvent* event)
{
    DialogWindow::resizeEvent(event);
    myAnchors->Apply(size());
}

bool PrefsWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Watches without consuming, so the field still gets the key. Keys that leave the text alone,
    // such as the arrows, restart the pause too.
    if (watched == GrowlPath && event->type() == QEvent::KeyPress)
        GrowlPath_KeyDown(static_cast<QKeyEvent*>(event)->text());
    return DialogWindow::eventFilter(watched, event);
}

void PrefsWindow::PushButton1_Action()
{
    // The fields are read before close(), which schedules the window for deletion.
    WriteValuesToDisc();
    close();
}

void PrefsWindow::PushButton2_Action()
{
    close();
}

void PrefsWindow::GrowlPath_TextChange()
{
    CheckWhenTypingPauses();
}

bool PrefsWindow::GrowlPath_KeyDown(const QString& key)
{
    Q_UNUSED(key)
    CheckWhenTypingPauses();
    return false;
}

void PrefsWindow::BevelButton1_Action()
{
    GrowlPath->setText(kDefaultFolder);
}

int PrefsWindow::SecondsOfInterval(int index)
{
    const int count = static_cast<int>(std::size(kIntervalSeconds));
    // Index 2 gives 30; -1, a menu with no selection, and 5 or more give 0.
    return index >= 0 && index < count ? kIntervalSeconds[index] : 0;
}

void PrefsWindow::PopupMenu1_Change()
{
    const int seconds = SecondsOfInterval(PopupMenu1->currentIndex());
    if (seconds <= 0)
        return;
    // Applies at once, not on Save; with no engine there is nothing to set.
    if (QFServerManager* engine = QFAppGlobals::theSeverWatcher)
        engine->mySecondsPerUpdate = seconds;
}

// ---- Values ---------------------------------------------------------------

void PrefsWindow::LoadValuesFromDisc()
{
    QFGlobals::PreferencesRef preferences = QFGlobals::GetPreferences();
    // Without preferences the fields keep what the constructor gave them: switch off, default
    // folder, no mail server.
    if (!preferences)
        return;
    preferences->Load();
    UseGROWLCheckBox->setChecked(StoredSwitch(preferences, kUseGrowlKey));
    OutgoingSMTPServerField->setText(StoredText(preferences, kMailServerKey));
    // Only a folder stored empty is replaced; one never stored stays so.
    const Variant folder = preferences->GetProperty(kGrowlPathKey);
    // A missing key yields the not-found text here, which is not empty, so it passes this test
    // untouched.
    if (folder.toString().isEmpty())
        preferences->SetProperty(kGrowlPathKey, kDefaultFolder);
    // Read again rather than taken from folder, which still holds the value from before the
    // replacement.
    GrowlPath->setText(StoredText(preferences, kGrowlPathKey));
}

void PrefsWindow::WriteValuesToDisc()
{
    QFGlobals::PreferencesRef preferences = QFGlobals::GetPreferences();
    if (!preferences)
        return;
    // These are the three keys that LoadValuesFromDisc reads; a new setting needs a line in both
    // methods.
    preferences->SetProperty(kUseGrowlKey, UseGROWLCheckBox->isChecked());
    preferences->SetProperty(kGrowlPathKey, GrowlPath->text());
    preferences->SetProperty(kMailServerKey, OutgoingSMTPServerField->text());
}

// ---- The notifier check ---------------------------------------------------

void PrefsWindow::CheckWhenTypingPauses()
{
    // Starting a running timer resets it, so a burst of keys leads to one check, kCheckPauseMs
    // after the last.
    myCheckTimer.start();
}

void PrefsWindow::CheckGrowlAvailability()
{
    // A check asked for meanwhile is this one.
    myCheckTimer.stop();
    ++myGrowlChecks;
    QFGrowl notifier;
    // The hint shows just when the notifier is not found with the text now in the field, stored or
    // not.
    GrowlInfoField->setVisible(!notifier.IsGrowlAvailable(GrowlPath->text()));
}
