// The "Network Calculator" form: a network address and mask, a network
// class, and four result fields. It computes nothing; its Close button (or
// Return, or Escape) closes it.
#pragma once

#include "tools/ToolWindow.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class NetworkCalcWindow : public ToolWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NetworkCalcWindow)
public:
    // The open form, or a new one with empty fields and "Class C".
    static NetworkCalcWindow* Instance();

    void PushButton1_Action();

    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLineEdit* EditField1 = nullptr;
    QLineEdit* EditField2 = nullptr;
    QFrame* Separator1 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLineEdit* EditField3 = nullptr;
    QLabel* StaticText4 = nullptr;
    QLineEdit* EditField4 = nullptr;
    QLabel* StaticText5 = nullptr;
    QLineEdit* EditField5 = nullptr;
    QLabel* StaticText6 = nullptr;
    QLineEdit* EditField6 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QComboBox* PopupMenu1 = nullptr;

private:
    NetworkCalcWindow();
};
