/*
 * Gives a workbench element its starting values, passes shell commands on to its sensor and copies
 * its fields into a dictionary for the document.
 */
#include "workbench/QFVisualObject.h"

#include "framework/base/Variant.h"

namespace {

const QString kRecordType = QStringLiteral("visual");

}  // namespace

void QFVisualObject::SetCoordinates(qint32 x, qint32 y, qint32 width, qint32 height)
{
    myXCoordinate = x;
    myYCoordinate = y;
    myWidth = width;
    myHeight = height;
}

// The fields have no initialisers of their own, so a field added to the class must be set here
// too. The C++ constructor calls this; calling it again resets a used element and lets go of its
// sensor.
void QFVisualObject::Constructor()
{
    myXCoordinate = 0;
    myYCoordinate = 0;
    myWidth = -1;
    myHeight = -1;
    myServerDefinition.reset();
    myIconIndex = -1;
    myType = kTypeNone;
    myColor = kInitialColor;
    myLineWidth = 0;
    myShowDetails = false;
    myIndex1 = -1;
    myIndex2 = -1;
    myText.clear();
    myShowName = true;
    myShowHistogram = false;
}

void QFVisualObject::PerformShellCommand(const QString& command) const
{
    // Both tests are needed, because a sensor icon may not be bound to a sensor yet.
    if (myType == kTypeSensor && myServerDefinition)
        myServerDefinition->PerformShellCommand(command);
}

DictionaryRef QFVisualObject::GetDictionary() const
{
    // The keys are literals, so renaming a field does not change the record. The text and the
    // sensor are not among the entries; a caller that needs them in the document adds them.
    DictionaryRef record = Dictionary::Create();
    record->SetValue(QStringLiteral("kType"), kRecordType);
    record->SetValue(QStringLiteral("myColor"), Variant(myColor));
    record->SetValue(QStringLiteral("myHeight"), myHeight);
    record->SetValue(QStringLiteral("myIconIndex"), myIconIndex);
    record->SetValue(QStringLiteral("myIndex1"), myIndex1);
    record->SetValue(QStringLiteral("myIndex2"), myIndex2);
    record->SetValue(QStringLiteral("myLineWidth"), myLineWidth);
    record->SetValue(QStringLiteral("myShowDetails"), myShowDetails);
    record->SetValue(QStringLiteral("myType"), myType);
    record->SetValue(QStringLiteral("myWidth"), myWidth);
    record->SetValue(QStringLiteral("myXCoordinate"), myXCoordinate);
    record->SetValue(QStringLiteral("myYCoordinate"), myYCoordinate);
    record->SetValue(QStringLiteral("myShowName"), myShowName);
    record->SetValue(QStringLiteral("myShowHistogram"), myShowHistogram);
    return record;
}
