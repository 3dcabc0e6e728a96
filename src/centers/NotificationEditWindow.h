// The "Notification Center" window: notification profiles, each with a
// display name, e-mail addresses and URLs (one per line) and three
// switches. The profiles are only kept here; nothing else reads them.
#pragma once

#include "centers/RecordWindow.h"

class QFBevelButton;
class QFCheckBox;
class QFEditField;
class QFListBox;
class QFStaticText;

class NotificationEditWindow : public RecordWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotificationEditWindow)
public:
    // The open window, untouched, or a new one (not yet shown).
    static NotificationEditWindow* Instance();

    // Shared with the database-account window.
    static inline const QString kPostfix = QStringLiteral("NotificationWindow");

    QFEditField* TitleField = nullptr;
    QFEditField* EmailField = nullptr;
    QFEditField* URLField = nullptr;
    QFCheckBox* GrowlCheckBox = nullptr;
    QFCheckBox* SoundCheckBox = nullptr;
    QFCheckBox* SpeakCheckBox = nullptr;
    QFListBox* ListBox1 = nullptr;
    QFBevelButton* AddButton = nullptr;
    QFStaticText* CountInfoField = nullptr;
    QLabel* NotificationListHelpText = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText3 = nullptr;
    QFBevelButton* DeleteButton = nullptr;
    QFBevelButton* CloneButton = nullptr;

    void ListBox1_Open();

private:
    NotificationEditWindow();
};
