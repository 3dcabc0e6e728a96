// The reading of a sensor dragged onto the workbench: the "NRVI" data any
// program may drop holds, from the status board, the sensor's position in
// the engine's live list as decimal text. Only that form is taken.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QMimeData;

class SensorDragData {
public:
    // The drag flavour; the status board writes the same.
    static const QString& Flavour();
    // The position a payload names: plain ASCII decimal digits only (no
    // sign, blank, line end or other character), at most kMaxDigits of
    // them. Whether the position is in the live list is the caller's to
    // check, under the engine's lock.
    static std::optional<qsizetype> ParseIndex(const QByteArray& payload);
    // The position an item names; none without the flavour.
    static std::optional<qsizetype> IndexOf(const QMimeData* item);

    static constexpr int kMaxDigits = 9;
};
