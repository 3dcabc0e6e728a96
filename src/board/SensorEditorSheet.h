// What the four sensor editor sheets share: one sensor held while the sheet
// is up, fields loaded from its properties, a Save button (the default,
// enabled by the sheet's rule) that writes the fields and hands the sensor
// to the polling engine, and a Cancel button that changes nothing. A sheet
// is destroyed when it closes, so every opening starts from its layout.
#pragma once

#include <QDialog>
#include <QPushButton>

#include "board/StandardKeyFilter.h"
#include "framework/desktop/ControlAnchors.h"
#include "monitor/QFServerDefintion.h"

class QLabel;
class QLineEdit;
class QFrame;

class SensorEditorSheet : public QDialog {
    Q_OBJECT
public:
    ~SensorEditorSheet() override;

    // Keeps the sensor and fills the fields from its properties.
    virtual void StartEdit(const QFServerDefintionRef& definition) = 0;
    QFServerDefintionRef EditedDefinition() const { return myServerDefinition; }
    // Closed sheets are on their way out; the accessor then builds a new one.
    bool IsClosed() const { return myIsClosed; }
    void done(int result) override;

    // Save, the default button; Cancel, the cancel button. Created by each
    // sheet where its layout puts them.
    QPushButton* SaveButton = nullptr;
    QPushButton* PushButton2 = nullptr;

protected:
    SensorEditorSheet(const QSize& designSize, const QString& title);

    enum class TextStyle { Plain, Italic, BoldItalic };
    QLabel* AddStaticText(const QString& text, const QRect& geometry, int locks,
                          Qt::Alignment alignment = Qt::AlignLeft, TextStyle style = TextStyle::Plain);
    // The "Info" label whose help tag carries the sheet's explanation.
    QLabel* AddInfoLabel(const QRect& geometry, const QString& infoText);
    QLineEdit* AddEditField(const QRect& geometry, int locks);
    QFrame* AddSeparator(const QRect& geometry, int locks);
    void AddButtons(const QRect& cancelGeometry, const QRect& saveGeometry);
    void Place(QWidget* control, const QRect& geometry, int locks);

    // The standard keyboard commands for field.
    void UseStandardKeys(QLineEdit* field);

    // The sheet's Save: write the fields, AddServer, close.
    virtual void SaveButton_Action() = 0;
    // Cancel: close; nothing is written.
    void PushButton2_Action() { reject(); }

    // Saves' last step: the sensor joins the engine's list unless it is
    // already there; then the sheet closes.
    void HandToEngineAndClose();

    void resizeEvent(QResizeEvent* event) override;

    QFServerDefintionRef myServerDefinition;

private:
    ControlAnchors myAnchors;
    StandardKeyFilter myKeys;
    bool myIsClosed = false;
};
