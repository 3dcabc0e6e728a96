#include "core/desktop/QFToolsWindows.h"

#include <QStringList>
#include <QWidget>
#include <limits>

#include "core/QFGlobals.h"
#include "framework/base/NumberText.h"

namespace QFTools {

namespace {

int WholeNumber(const QString& field)
{
    const double value = Val(field);
    if (value >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// The two numbers saved under key, or false when there is no store or a
// number is missing or 0 (the window keeps what its layout gave it).
bool SavedPair(const QString& key, int& first, int& second)
{
    const QFGlobals::PreferencesRef prefs = QFGlobals::GetPreferences();
    if (!prefs)
        return false;
    const QString text = prefs->GetProperty(key).toString();
    if (text.isEmpty())
        return false;
    const QStringList fields = text.split(QLatin1Char(','));
    first = WholeNumber(fields.value(0));
    second = WholeNumber(fields.value(1));
    return first != 0 && second != 0;
}

void SavePair(QWidget* w, const QString& key, int first, int second)
{
    const QFGlobals::PreferencesRef prefs = QFGlobals::GetPreferences();
    if (!w || !prefs)
        return;
    prefs->SetProperty(key, QString::number(first) + QLatin1Char(',') + QString::number(second));
}

}  // namespace

void SetWindowPositionBasedOnPostfix(QWidget* w, const QString& postfix)
{
    int left = 0;
    int top = 0;
    if (w && SavedPair(kPositionPrefix + postfix, left, top))
        w->move(left, top);
}

void SaveWindowPositionBasedOnPostfix(QWidget* w, const QString& postfix)
{
    // pos() and move() both speak of the frame of a top-level window, so a
    // saved position restores to the very same place.
    if (w)
        SavePair(w, kPositionPrefix + postfix, w->pos().x(), w->pos().y());
}

void SetWindowSizeBasedOnPostfix(QWidget* w, const QString& postfix)
{
    int width = 0;
    int height = 0;
    if (w && SavedPair(kSizePrefix + postfix, width, height))
        w->resize(width, height);
}

void SaveWindowSizeBasedOnPostfix(QWidget* w, const QString& postfix)
{
    if (w)
        SavePair(w, kSizePrefix + postfix, w->width(), w->height());
}

}  // namespace QFTools
