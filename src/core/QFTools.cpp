#include "core/QFTools.h"

#include <QList>

#include "framework/base/UserInterface.h"

namespace QFTools {

void QFMsgBox(const QString& message)
{
    Ui::MsgBox(message);
}

// Lengths count characters, so a character outside the BMP (two UTF-16
// units) is kept or dropped whole.
QString LeftBut(const QString& s, int n)
{
    if (n <= 0)
        return s;
    const QList<uint> characters = s.toUcs4();
    if (n >= characters.size())
        return QString();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), characters.size() - n);
}

QString RightBut(const QString& s, int n)
{
    if (n <= 0)
        return s;
    const QList<uint> characters = s.toUcs4();
    if (n >= characters.size())
        return QString();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()) + n, characters.size() - n);
}

}  // namespace QFTools
