// The preferences window: the switch for desktop notifications, the folder
// of the notifier tool with a check that the tool runs from it, the
// outgoing mail server, and the polling engine's update interval. The
// three values live in the preference store; the interval only in the
// running engine.
#pragma once

#include <QTimer>
#include <memory>

#include "help/DialogWindow.h"

class ControlAnchors;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class PrefsWindow : public DialogWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrefsWindow)
public:
    static inline const QString kUseGrowlKey = QStringLiteral("useGrowNotifications");
    static inline const QString kGrowlPathKey = QStringLiteral("growlPath");
    // The mail server's key ends in a carriage return, when read and written.
    static inline const QString kMailServerKey = QStringLiteral("smtpServerOutgoing\r");
    static inline const QString kDefaultFolder = QStringLiteral("/usr/local/bin/");
    // The folder is checked once typing has paused this long.
    static constexpr int kCheckPauseMs = 400;

    // The open preferences window, else a new one, shown.
    static PrefsWindow* Instance();
    // The open one, or nullptr.
    static PrefsWindow* Existing();
    ~PrefsWindow() override;

    void PushButton1_Action();
    void PushButton2_Action();
    void GrowlPath_TextChange();
    bool GrowlPath_KeyDown(const QString& key);
    void BevelButton1_Action();
    void PopupMenu1_Change();
    void LoadValuesFromDisc();
    void WriteValuesToDisc();
    void Init();
    void CheckGrowlAvailability();

    // The seconds each item of the interval popup stands for.
    static int SecondsOfInterval(int index);
    // How often the notifier check has run in this window.
    int GrowlChecks() const { return myGrowlChecks; }

    QTabWidget* MainTabPanel = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QCheckBox* UseGROWLCheckBox = nullptr;
    QLineEdit* GrowlPath = nullptr;
    QLabel* GrowlInfoField = nullptr;
    QPushButton* BevelButton1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QComboBox* PopupMenu1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLineEdit* OutgoingSMTPServerField = nullptr;

protected:
    void Open() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PrefsWindow();
    void BuildTimingTab(QWidget* tab);
    void BuildNotificationsTab(QWidget* tab);
    void BuildEmailTab(QWidget* tab);
    // The check runs once the user has stopped typing for a moment.
    void CheckWhenTypingPauses();

    std::unique_ptr<ControlAnchors> myAnchors;
    QTimer myCheckTimer;
    int myGrowlChecks = 0;
};
