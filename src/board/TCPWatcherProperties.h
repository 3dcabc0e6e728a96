// The editor sheet of a TCP latency sensor: display name, host (stored
// without one trailing "/") and port, with a popup of well-known ports.
#pragma once

#include <QStringList>

#include "board/SensorEditorSheet.h"

class QComboBox;
class QLineEdit;

class TCPWatcherProperties : public SensorEditorSheet {
    Q_OBJECT
public:
    // The open sheet, or a new one built from the layout (not yet shown).
    static TCPWatcherProperties* Instance();

    // The rows of the port popup, each "port : service".
    static const QStringList& PortRows();

    void StartEdit(const QFServerDefintionRef& definition) override;

    QLineEdit* NameField = nullptr;
    QLineEdit* AddressField = nullptr;
    QLineEdit* PortField = nullptr;
    QComboBox* PopupMenu1 = nullptr;

    // The user chose row of the popup.
    void PopupMenu1_Change(int row);

protected:
    void SaveButton_Action() override;

private:
    TCPWatcherProperties();
    void PopupMenu1_Open();
    void CheckSave();
};
