/*
 * Answers an address setting from the preference store, or from the built-in defaults when the
 * store is absent or holds no usable text.
 */
#include "core/ProgramSettings.h"

#include "core/QFGlobals.h"

namespace ProgramSettings {

namespace {

const QString kMakerSiteDefault = QStringLiteral("https://www.norvane.example/");
const QString kTrainingVideoDefault = QStringLiteral("https://www.norvane.example/training/");
const QString kReportEndpointDefault = QStringLiteral("https://www.norvane.example/");

}  // namespace

QString Default(const QString& key)
{
    if (key == kMakerSiteURL)
        return kMakerSiteDefault;
    if (key == kTrainingVideoURL)
        return kTrainingVideoDefault;
    if (key == kReportEndpointURL)
        return kReportEndpointDefault;
    return QString();
}

QString Value(const QString& key)
{
    // The shared pointer keeps the store alive through this block even if it is replaced
    // meanwhile.
    if (QFGlobals::PreferencesRef preferences = QFGlobals::GetPreferences()) {
        const Variant stored = preferences->GetProperty(key);
        if (VariantKind::IsText(stored)) {
            const QString text = stored.toString();
            // A missing key comes back as the kNotFound text, which would otherwise pass for an
            // address.
            if (!text.isEmpty() && text != QFPreferences::kNotFound)
                return text;
        }
    }
    return Default(key);
}

}  // namespace ProgramSettings
