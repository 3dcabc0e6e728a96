#include "framework/desktop/DesktopLauncher.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace DesktopLauncher {

namespace {

const QString kDesktopOpener = QStringLiteral("xdg-open");

bool Hand(const QString& target)
{
    return QProcess::startDetached(kDesktopOpener, {target});
}

}  // namespace

bool OpenWebAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        return false;
    return Hand(url.toString(QUrl::FullyEncoded));
}

bool OpenFile(const QString& path)
{
    // Absolute, so that no name can pass for one of the opener's options.
    return Hand(QFileInfo(path).absoluteFilePath());
}

}  // namespace DesktopLauncher
