// What the feedback form and the bug-report form share: the fields for the
// user's name, e-mail address, company and message, the keep-me-informed
// check box, the Send and Close buttons with the busy indicator, and the
// send itself (the form's report posted to the report service, the buttons
// disabled meanwhile, the outcome told in a message box). The two forms
// differ in their layout and in the fields their report carries.
#pragma once

#include "framework/base/Dictionary.h"
#include "help/DialogWindow.h"

class BusyIndicator;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class ReportFormWindow : public DialogWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportFormWindow)
public:
    static inline const QString kClientSystem = QStringLiteral("NRV");

    // Send's Action: the send sequence.
    void PushButton1_Action();
    // Close's Action: closes the window.
    void aCloseButton_Action();

    // A post is under way (Send and Close disabled).
    bool IsSending() const { return mySending; }

    QLabel* StaticText1 = nullptr;
    QLineEdit* NameField = nullptr;
    QLabel* StaticText2 = nullptr;
    QLineEdit* EmailField = nullptr;
    QLabel* StaticText3 = nullptr;
    QLineEdit* CompanyField = nullptr;
    QFrame* Separator1 = nullptr;
    QFrame* Separator2 = nullptr;
    QPlainTextEdit* MessageField = nullptr;
    QPushButton* PushButton1 = nullptr;
    BusyIndicator* ChasingArrows1 = nullptr;
    QPushButton* aCloseButton = nullptr;
    QCheckBox* KeepMeInformedCheckBox = nullptr;

protected:
    ReportFormWindow() = default;

    // The form's report, its fields in the order the form adds them, read
    // from the controls now.
    virtual DictionaryRef MakeReport() const = 0;

    // Report fields 1 to 5: the kind of report, then the application's
    // name and versions.
    static void AddApplicationFields(const DictionaryRef& report, const QString& feedbackType);
    // "Client-Date": now, as SQL date and time in local time.
    static QString ClientDate();

    // The labelled name, e-mail and company fields, one row below the
    // other from top, each field width pixels wide.
    void MakeContactFields(int top, int width);
    // The controls both forms have, built in the form's own creation order.
    QLabel* MakeLabel(const char* name, const QString& text, const QRect& where, Qt::Alignment align);
    QLineEdit* MakeLineField(const char* name, const QRect& where);
    QFrame* MakeSeparator(const char* name, const QRect& where);
    QPlainTextEdit* MakeMessageField(const QRect& where);
    QPushButton* MakeButton(const char* name, const QString& text, const QRect& where);
    BusyIndicator* MakeBusyIndicator(const QRect& where);
    QCheckBox* MakeCheckBox(const QString& text, const QRect& where);
    // Connects Send and Close to their actions; call once both exist.
    void ConnectButtons();

private:
    void PostEnded(bool sent);

    bool mySending = false;
};
