/*
 * Both functions end a refusal in one raised error, so a caller of the size check goes on only
 * with a picture within the limit.
 */
#include "platform/pictures/refusal.h"

#include "platform/core/runtime_error.h"
#include "platform/pictures/picture.h"

namespace pictures {

void RefusePicture(const QString& name, const QString& why) {
    core::RaiseAbout(core::kErrInvalidPicture, name + QLatin1Char(':'), why);
}

void CheckPictureSize(const QString& name, QSize size) {
    // Widened before multiplying: 65536 x 65536 is 2^32, which overflows a 32-bit int. A picture
    // of exactly kMaxPicturePixels passes.
    if (static_cast<qint64>(size.width()) * size.height() > kMaxPicturePixels)
        RefusePicture(name, QStringLiteral("its size of %1 x %2 pixels is more than the %3 million "
                                           "pixels Quiltmark takes")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(kMaxPicturePixels / (1024 * 1024)));
}

} // namespace pictures
