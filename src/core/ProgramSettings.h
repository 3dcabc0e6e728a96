// The program's settings that hold web addresses: the maker's site, the
// training video and the report service. A user may set each in the
// preference file under its name; otherwise the built-in address holds.
#pragma once

#include <QString>

namespace ProgramSettings {

inline const QString kMakerSiteURL = QStringLiteral("makerSiteURL");
inline const QString kTrainingVideoURL = QStringLiteral("trainingVideoURL");
// Scheme and host (and port) of the report service; the report forms post
// to its root path "emu.php".
inline const QString kReportEndpointURL = QStringLiteral("reportEndpointURL");

// The built-in address of a setting; empty for a key that is none of these.
QString Default(const QString& key);
// The text stored under key when there is a store and it holds a
// non-empty text there, else Default(key).
QString Value(const QString& key);

}  // namespace ProgramSettings
