// A picture of the framework: an image shared by reference, so that every
// caller of one picture accessor draws the very same object.
#pragma once

#include <QImage>
#include <memory>

using PictureRef = std::shared_ptr<QImage>;
