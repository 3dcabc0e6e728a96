// The program's fixed pictures, read by resource number from a folder of
// "<number>.png" files (the built-in Qt resources unless a test names another
// folder) and cached, so every user of one picture shares the same object.
#pragma once

#include "framework/draw/Picture.h"

#include <QMutex>
#include <QString>
#include <map>

class PictureLibrary {
public:
    static constexpr int kIconCount = 76;

    // The built-in pictures, compiled into the program as ":/pictures/".
    static PictureLibrary& Shared();

    // folder ends in "/"; the picture with number n is folder + n + ".png".
    explicit PictureLibrary(QString folder);

    // The cached picture for resourceId, loaded on first use. A missing
    // picture answers nullptr and is not cached, so the next call looks again.
    // whiteIsTransparent turns pure white pixels fully transparent once, at
    // the load.
    PictureRef Picture(int resourceId, bool whiteIsTransparent = false);

    // Sensor icon n (1..76), through its resource number.
    PictureRef Icon(int iconNumber);

    // Icons 15 and 47 were added last and so carry the two highest numbers.
    static int IconResourceId(int iconNumber);

private:
    PictureRef Load(int resourceId, bool whiteIsTransparent) const;

    QString myFolder;
    QMutex myMutex;
    std::map<int, PictureRef> myCache;
};
