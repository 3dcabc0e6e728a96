// The editor sheet of a simple HTTP sensor: display name, the page's URL
// (stored as typed) and optional credentials, the password masked.
#pragma once

#include "board/SensorEditorSheet.h"

class QLineEdit;

class SimpleHTTPWatcherProperties : public SensorEditorSheet {
    Q_OBJECT
public:
    // The open sheet, or a new one built from the layout (not yet shown).
    static SimpleHTTPWatcherProperties* Instance();

    void StartEdit(const QFServerDefintionRef& definition) override;

    QLineEdit* NameField = nullptr;
    QLineEdit* AddressField = nullptr;
    QLineEdit* RealmUserIDField = nullptr;
    QLineEdit* RealmPasswordField = nullptr;

protected:
    void SaveButton_Action() override;

private:
    SimpleHTTPWatcherProperties();
    void AddressField_TextChange();
};
