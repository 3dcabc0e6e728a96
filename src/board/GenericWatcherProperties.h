// The editor sheet of a generic sensor: display name, script URL, password
// (masked), the feature chosen from the script's own list ("Load" asks the
// script for it) and the expected value.
#pragma once

#include <QList>
#include <QPointer>
#include <optional>

#include "board/FeatureList.h"
#include "board/SensorEditorSheet.h"

class BusyIndicator;
class FeatureListRequest;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

class GenericWatcherProperties : public SensorEditorSheet {
    Q_OBJECT
public:
    // The open sheet, or a new one built from the layout (not yet shown).
    static GenericWatcherProperties* Instance();

    void StartEdit(const QFServerDefintionRef& definition) override;

    // The enabling rule of Save and "Load".
    void CheckControls();

    // The feature list of a reply body, one entry per distinct feature;
    // none when the reply failed (after the beep).
    std::optional<QList<FeatureLine>> GetSensorPropertiesAsDictionary(const QByteArray& body);

    bool IsLoading() const;

    QLineEdit* NameField = nullptr;
    QLineEdit* AddressField = nullptr;
    QLineEdit* RealmPasswordField = nullptr;
    QToolButton* BevelButton1 = nullptr;
    QComboBox* PropertiesPopup = nullptr;
    QLineEdit* ExpectedValueField = nullptr;
    BusyIndicator* ChasingArrows1 = nullptr;
    QLabel* InfoText = nullptr;

signals:
    // A "Load" has ended and the popup shows its outcome.
    void LoadFinished();

protected:
    void SaveButton_Action() override;

private:
    GenericWatcherProperties();
    void BevelButton1_Action();
    void FeatureListArrived(const QByteArray& body);
    void SaveState();

    QPointer<FeatureListRequest> myRequest;
};
