// The floating "Commands" window: the shell commands of the commands store,
// each with its display name, its command line ("%s" stands for the
// sensor's address), the kind of target it applies to and a description.
#pragma once

#include "centers/RecordWindow.h"

class QFBevelButton;
class QFEditField;
class QFListBox;
class QFPopupMenu;
class QFStaticText;

class ConfigureCommandsWindow : public RecordWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfigureCommandsWindow)
public:
    // The open window, untouched, or a new one (not yet shown).
    static ConfigureCommandsWindow* Instance();

    static inline const QString kPostfix = QStringLiteral("devicesWindow");

    QFListBox* ListBox1 = nullptr;
    QFEditField* NameField = nullptr;
    QFEditField* CommandField = nullptr;
    QFEditField* CommentField = nullptr;
    QFBevelButton* AddInvButton = nullptr;
    QFBevelButton* DeleteInvButton = nullptr;
    QFStaticText* CountInfoField = nullptr;
    QLabel* LagerListHelpText = nullptr;
    QLabel* StaticText6 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText4 = nullptr;
    QFPopupMenu* ApplicablePopup = nullptr;

    void ListBox1_Open();

private:
    ConfigureCommandsWindow();
};
