// A document window of the tools: as it opens it goes to the position (and,
// where it keeps one, the size) stored under its postfixes, it stores them
// again as the user moves and resizes it, it answers the standard keys, and
// it is destroyed when closed. An empty postfix stores nothing.
#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QString>

#include "framework/desktop/FrameworkWindow.h"

class ToolWindow : public FrameworkWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToolWindow)
public:
    bool IsClosed() const { return myIsClosed; }

protected:
    ToolWindow(const QString& title, const QString& positionPostfix, const QString& sizePostfix = QString());

    // Lays out the controls' area below the menu bar (see
    // FrameworkWindow::InstallContentArea) at the window's first size.
    QWidget* MakeContent(const QSize& size, const QSize& minimum);
    // Whether the standard keys (Cmd-W) are answered; on by default.
    void SetAnswersStandardKeys(bool on) { myAnswersKeys = on; }
    // The button that Return presses (default) and the one that Escape
    // presses (cancel); either may be nullptr.
    void SetDefaultButtons(QAbstractButton* defaultButton, QAbstractButton* cancelButton);

    // Goes to the stored place (position, and size where it keeps one).
    void RestorePlace();
    // Restores the stored place; windows with an Open of their own call it.
    void Open() override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<QAbstractButton> myDefaultButton;
    QPointer<QAbstractButton> myCancelButton;
    QString myPositionPostfix;
    QString mySizePostfix;
    bool myAnswersKeys = true;
    bool myIsClosed = false;
};
