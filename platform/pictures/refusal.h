// What every picture reader raises for a file it cannot take.
#ifndef QUILTMARK_PLATFORM_PICTURES_REFUSAL_H
#define QUILTMARK_PLATFORM_PICTURES_REFUSAL_H

#include <QSize>
#include <QString>

namespace pictures {

// Raises kErrInvalidPicture (481), "Invalid picture: NAME: WHY".
[[noreturn]] void RefusePicture(const QString& name, const QString& why);

// Refuses a picture of more than kMaxPicturePixels, naming its size, before
// anything of it is decoded.
void CheckPictureSize(const QString& name, QSize size);

} // namespace pictures

#endif
