// One element of the workbench: a sensor icon bound to a sensor of the
// engine, a rectangle framing a region, a connection between two other
// elements (named by their positions in the window's list) or a text box.
// The window, the palette and the sheets read and write its fields.
#pragma once

#include <QColor>
#include <QString>
#include <memory>

#include "framework/base/Dictionary.h"
#include "monitor/QFServerDefintion.h"

class QFVisualObject;
using QFVisualObjectRef = std::shared_ptr<QFVisualObject>;

class QFVisualObject {
public:
    // The element kinds (myType).
    static constexpr qint32 kTypeNone = 0;
    static constexpr qint32 kTypeSensor = 1;
    static constexpr qint32 kTypeRectangle = 2;
    static constexpr qint32 kTypeOval = 3;  // never made
    static constexpr qint32 kTypeConnection = 4;
    static constexpr qint32 kTypeText = 5;

    static inline const QColor kInitialColor = QColor(0x8E, 0x8E, 0x8E);

    QFVisualObject() { Constructor(); }
    static QFVisualObjectRef Create() { return std::make_shared<QFVisualObject>(); }

    void SetCoordinates(qint32 x, qint32 y, qint32 width, qint32 height);
    void Constructor();
    // Runs command against the sensor of a sensor icon; nothing otherwise.
    void PerformShellCommand(const QString& command) const;
    // The element's record for the workbench document: a new dictionary of
    // fourteen entries, the caller's to extend.
    DictionaryRef GetDictionary() const;
    QFServerDefintionRef GetServerDefinition() const { return myServerDefinition; }

    qint32 myXCoordinate;
    qint32 myYCoordinate;
    qint32 myWidth;
    qint32 myHeight;
    QFServerDefintionRef myServerDefinition;
    qint32 myIconIndex;
    qint32 myType;
    QColor myColor;
    qint32 myLineWidth;
    bool myShowDetails;
    qint32 myIndex1;
    qint32 myIndex2;
    QString myText;
    bool myShowName;
    bool myShowHistogram;
};
