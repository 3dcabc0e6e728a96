// The generic sensor explorer: asks a generic sensor script for its list of
// features and turns a chosen feature into a generic sensor of the
// repository.
#pragma once

#include <QPointer>

#include "framework/desktop/ControlAnchors.h"
#include "framework/desktop/FrameworkWindow.h"

class BusyIndicator;
class FeatureListRequest;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QTreeWidget;

class GenericSensorInspectorWindow : public FrameworkWindow {
    Q_OBJECT
public:
    // The open explorer, or a new one built from the layout.
    static GenericSensorInspectorWindow* Instance();
    ~GenericSensorInspectorWindow() override;

    // The one item of the contextual menu.
    static const QString& CreateInstanceItemText();

    // Creates a generic sensor for the selected row's feature.
    void MainCMM_Action(const QString& item);

    bool IsRetrieving() const;
    bool IsClosed() const { return myIsClosed; }

    QLineEdit* URLField = nullptr;
    QToolButton* BevelButton1 = nullptr;
    QTreeWidget* ResultListBox = nullptr;
    QLabel* HelpItemText = nullptr;
    BusyIndicator* ChasingArrows1 = nullptr;
    QMenu* MainCMM = nullptr;

signals:
    // A "Retrieve" has ended (after its message, when it failed).
    void RetrieveFinished();

protected:
    void Open() override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GenericSensorInspectorWindow();
    void URLField_TextChange();
    bool ResultListBox_MouseDown(const QMouseEvent* event);
    void BevelButton1_Action();
    void FeatureListArrived(const QByteArray& body);

    QWidget* myContent = nullptr;
    ControlAnchors myAnchors;
    QPointer<FeatureListRequest> myRequest;
    bool myIsClosed = false;
};
