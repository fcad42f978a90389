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

// Writes the low 32 bits of `value` over the four bytes from `at`.
inline void Put32At(QByteArray& out, qsizetype at, int64_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = char((value >> (8 * i)) & 0xFF);
}

} // namespace support

#endif
