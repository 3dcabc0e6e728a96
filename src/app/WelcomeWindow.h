// The modal window shown while the program starts: the logo, a notice and
// the version, and a progress bar; two seconds after it opens its timer
// loads the icon set and the font names, then it closes itself.
#pragma once

#include <QPointer>
#include <QTimer>

#include "framework/desktop/FrameworkWindow.h"
#include "framework/draw/Picture.h"

class QLabel;
class ProgressBar;

class WelcomeWindow : public FrameworkWindow {
    Q_OBJECT
public:
    static constexpr int kStartDelayMs = 2000;

    // The open welcome window, else a new one. Raises NilObjectException
    // when the logo picture is missing.
    static WelcomeWindow* Instance();

    // Where the logo comes from; logoFront unless a test takes it away.
    using LogoAccessor = PictureRef (*)();
    static void SetLogoAccessor(LogoAccessor accessor);

    // Shows the window application-modal and returns once it has closed.
    void ShowModal();

    void Timer1_Action();
    void StaticText1_Open();
    void RunInit();

    // The version label: "Norvane R<major>.<minor>.<bug> [<non-release>]".
    static QString VersionLabel(int major, int minor, int bug, int nonRelease);

signals:
    void Closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    WelcomeWindow();

    QLabel* HintText;
    ProgressBar* ProgressBar1;
    QTimer Timer1;
    QLabel* StaticText2;
    QLabel* StaticText3;
    QLabel* ImageWell1;
    QLabel* StaticText1;
    bool myTimerStarted = false;

    static QPointer<WelcomeWindow> theInstance;
};
