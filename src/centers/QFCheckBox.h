// A bound check box: its value is "true" when set and "false" when
// cleared; a stored value sets it exactly when it reads "true", letter
// case ignored.
#pragma once

#include <QCheckBox>

#include "centers/QFBoundControl.h"

class QFCheckBox : public QCheckBox, public QFBoundControl {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QFCheckBox)
public:
    // Created cleared, silent and disabled.
    QFCheckBox(QWidget* parent, const QString& caption);

    QString ReadValue() const override;
    void LoadValue(const QString& value) override;
    void ClearValue() override { setChecked(false); }

private:
    void CheckBox_Action();
};
