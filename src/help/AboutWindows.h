// The About box: the product logo, the program's version and a link that
// opens the maker's web site.
#pragma once

#include "help/StandardDocumentWindow.h"

class QFrame;
class QLabel;

class AboutWindows : public StandardDocumentWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutWindows)
public:
    // The open About box, else a new one, shown.
    static AboutWindows* Instance();
    static AboutWindows* Existing();

    // A press on the link opens the address it shows; answers false.
    bool StaticText3_MouseDown(int x, int y);
    // Shows the version label in StaticText4.
    void StaticText4_Open();

    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QFrame* Separator1 = nullptr;
    QLabel* ImageWell1 = nullptr;
    QLabel* StaticText4 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AboutWindows();
};
