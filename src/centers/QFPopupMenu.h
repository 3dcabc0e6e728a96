// A bound popup menu: its value is the text of the chosen item, empty when
// none is chosen. A stored value chooses the last item of that text
// (letter case ignored), or none.
#pragma once

#include <QComboBox>

#include "centers/QFBoundControl.h"

class QFPopupMenu : public QComboBox, public QFBoundControl {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QFPopupMenu)
public:
    // Created silent and disabled.
    explicit QFPopupMenu(QWidget* parent);

    // The last item whose text equals value, letter case ignored; -1 when none.
    int LastIndexOf(const QString& value) const;

    QString ReadValue() const override;
    void LoadValue(const QString& value) override { setCurrentIndex(LastIndexOf(value)); }
    void ClearValue() override { setCurrentIndex(-1); }

private:
    void Popup_Change();
};
