// The "Database Accounts" window: the connection data of MySQL servers
// (display name, server, port, database, user name, masked password).
// "Test Server" hands the selected account to the Database Browser, which
// connects only when the user asks it to.
#pragma once

#include "centers/RecordWindow.h"

class QFBevelButton;
class QFEditField;
class QFListBox;
class QFStaticText;
class QToolButton;

class DBEditWindow : public RecordWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DBEditWindow)
public:
    // The open window, untouched, or a new one (not yet shown).
    static DBEditWindow* Instance();

    // Shared with the notification center.
    static inline const QString kPostfix = QStringLiteral("NotificationWindow");

    QFListBox* ListBox1 = nullptr;
    QFEditField* TitleField = nullptr;
    QFEditField* ServerField = nullptr;
    QFEditField* PortField = nullptr;
    QFEditField* DatabaseField = nullptr;
    QFEditField* UserIDField = nullptr;
    QFEditField* PasswordField = nullptr;
    QFBevelButton* AddButton = nullptr;
    QFStaticText* CountInfoField = nullptr;
    QLabel* NotificationListHelpText = nullptr;
    QLabel* StaticText1 = nullptr;
    QFBevelButton* DeleteButton = nullptr;
    QFBevelButton* CloneButton = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText5 = nullptr;
    QToolButton* BevelButton1 = nullptr;

    void ListBox1_Open();
    // "Test Server".
    void BevelButton1_Action();

private:
    DBEditWindow();
};
