/*
 * Loads numbered PNG files as shared images and caches each success under its number. Icon maps
 * its number to a resource number and goes through Picture, which holds the mutex across lookup,
 * load and insertion, so simultaneous callers get one object. Load itself touches no cache.
 */
#include "core/PictureLibrary.h"

#include <QMutexLocker>
#include <mutex>

// Resources compiled into a static library are only linked in when something
// names their initialiser; this must be called outside any namespace.
static void InitPictureResources()
{
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(norvane_pictures); });
}

PictureLibrary& PictureLibrary::Shared()
{
    static PictureLibrary library(QStringLiteral(":/pictures/"));
    return library;
}

PictureLibrary::PictureLibrary(QString folder) : myFolder(std::move(folder))
{
    InitPictureResources();
}

PictureRef PictureLibrary::Picture(int resourceId, bool whiteIsTransparent)
{
    QMutexLocker lock(&myMutex);
    // The number alone is the key: whiteIsTransparent has no effect once the picture is cached.
    auto found = myCache.find(resourceId);
    if (found != myCache.end())
        return found->second;
    PictureRef picture = Load(resourceId, whiteIsTransparent);
    if (picture)
        myCache.emplace(resourceId, picture);
    return picture;
}

PictureRef PictureLibrary::Icon(int iconNumber)
{
    return Picture(IconResourceId(iconNumber));
}

int PictureLibrary::IconResourceId(int iconNumber)
{
    if (iconNumber == 15)
        return 262;
    if (iconNumber == 47)
        return 263;
    // Taking 15 and 47 out closes the gaps: 14 gives 201, 16 gives 202, 46 gives 232, 48 gives 233
    // and 76 gives 261.
    if (iconNumber < 15)
        return iconNumber + 187;
    if (iconNumber < 47)
        return iconNumber + 186;
    return iconNumber + 185;
}

PictureRef PictureLibrary::Load(int resourceId, bool whiteIsTransparent) const
{
    QImage image(myFolder + QString::number(resourceId) + QStringLiteral(".png"));
    if (image.isNull())
        return nullptr;
    if (whiteIsTransparent) {
        // The QRgb cast below needs 32-bit pixels, and transparency needs an alpha channel.
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if ((line[x] & 0x00FFFFFF) == 0x00FFFFFF)
                    line[x] = qRgba(255, 255, 255, 0);
            }
        }
    }
    return std::make_shared<QImage>(std::move(image));
}
