// Pictures made to be refused, which both programs' hostile-file tests and
// the fuzzing seeds take: data cut short or broken in ways that Qt's readers
// and libjpeg-turbo's fast path let through without a word, and a JPEG that
// would take seconds to decode.
#ifndef QUILTMARK_TESTS_SUPPORT_HOSTILE_PICTURES_H
#define QUILTMARK_TESTS_SUPPORT_HOSTILE_PICTURES_H

#include <QByteArray>

#include <vector>

namespace support {

struct RefusedPicture {
    const char* name; // its file's name
    QByteArray bytes;
    const char* why; // the reason after "Invalid picture: NAME: "
};

std::vector<RefusedPicture> RefusedPictures();

} // namespace support

#endif
