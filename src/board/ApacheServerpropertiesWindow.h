// The editor sheet of an Apache server-status sensor: its display name and
// the base URL of the server (stored without one trailing "/").
#pragma once

#include "board/SensorEditorSheet.h"

class QLineEdit;

class ApacheServerpropertiesWindow : public SensorEditorSheet {
    Q_OBJECT
public:
    // The open sheet, or a new one built from the layout (not yet shown).
    static ApacheServerpropertiesWindow* Instance();

    void StartEdit(const QFServerDefintionRef& definition) override;

    QLineEdit* NameField = nullptr;
    QLineEdit* AddressField = nullptr;

protected:
    void SaveButton_Action() override;

private:
    ApacheServerpropertiesWindow();
    void AddressField_TextChange();
};
