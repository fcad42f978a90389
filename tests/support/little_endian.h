// Numbers as the file formats of the tests store them: little-endian.
#ifndef QUILTMARK_TESTS_SUPPORT_LITTLE_ENDIAN_H
#define QUILTMARK_TESTS_SUPPORT_LITTLE_ENDIAN_H

#include <QByteArray>

#include <cstdint>

namespace support {

// Appends the low 16 bits of `value`, low byte first.
inline void Put16(QByteArray& out, int64_t value) {
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

// Appends the low 32 bits of `value`, low byte first.
inline void Put32(QByteArray& out, int64_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, (value >> 16) & 0xFFFF);
}

} // namespace support

#endif
