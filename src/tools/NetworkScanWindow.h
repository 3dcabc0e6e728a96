// The "Find Devices" window: the user picks one of the machine's networks
// and a method and presses "Start"; the window's scanner finds the devices,
// the list shows them once a second, and "Add to Repository" turns the
// selected ones into new sensors whose kind the user sets later.
#pragma once

#include <QPointer>

#include "tools/ToolWindow.h"

class ProgressBar;
class QComboBox;
class QFNetworkScanner;
class QLabel;
class QTimer;
class QToolButton;
class QTreeWidget;

class NetworkScanWindow : public ToolWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NetworkScanWindow)
public:
    // The open window, or a new one with a new scanner and an empty list.
    static NetworkScanWindow* Instance();
    // Ends a running scan and its commands, and waits for the scanner.
    ~NetworkScanWindow() override;

    static QString GetBroadcastAssdress(const QString& address);

    void FillNetworks();
    void UpdateList();
    void CopyToRepository();
    // Writes the found devices' addresses into a worksheet file, one a row,
    // while the export's progress window shows; nothing in the program
    // calls it. On any failure the file goes and a message says so.
    void DoExportAsExcel(const QString& file);

    void ListBox1_Change();
    void Timer1_Action();
    void AddToRepositoryButton_Action();
    void NetworksPopupMenu_Open();
    void BevelButton1_Action();

    QFNetworkScanner* myNSC = nullptr;
    bool myIsUpdateing = false;
    qint32 myInterationCount = 0;

    QLabel* StaticText1 = nullptr;
    ProgressBar* ProgressBar1 = nullptr;
    QTreeWidget* ListBox1 = nullptr;
    QTimer* Timer1 = nullptr;
    QToolButton* AddToRepositoryButton = nullptr;
    QComboBox* NetworksPopupMenu = nullptr;
    QToolButton* BevelButton1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* HintField = nullptr;
    QComboBox* MethodPopupMenu = nullptr;

protected:
    void Open() override;
    void closeEvent(QCloseEvent* event) override;

private:
    NetworkScanWindow();
    void DoScan();
    void EndScan();
};
