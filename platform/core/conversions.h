// The runtime's conversions of floating values and texts to integers.
#ifndef QUILTMARK_PLATFORM_CORE_CONVERSIONS_H
#define QUILTMARK_PLATFORM_CORE_CONVERSIONS_H

#include <QString>

#include <cmath>
#include <cstdint>

#include "platform/core/runtime_error.h"

namespace core {

// A floating value as a 16-bit signed integer: rounded to the nearest
// integer, ties to even (0.5 gives 0, 1.5 gives 2, 2.5 gives 2, -1.5 gives
// -2). A result outside -32768 to 32767, or a value that is not a number,
// raises kErrOverflow (6).
inline int16_t CInt(double value) {
    const double rounded = std::nearbyint(value); // the default rounding mode: ties to even
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) Raise(kErrOverflow);
    return static_cast<int16_t>(rounded);
}

// The same for a 32-bit signed integer, as a value passes to a Long
// argument.
inline int32_t CLng(double value) {
    const double rounded = std::nearbyint(value);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) Raise(kErrOverflow);
    return static_cast<int32_t>(rounded);
}

// Converts `text` to a 16-bit signed integer, as the runtime does when text
// is assigned to an integer. Accepted, with optional spaces, tabs and line
// breaks around it:
//   - a decimal number: optional sign, digits with an optional decimal
//     point and fraction (".5" and "5." too), an optional exponent
//     ("1e2" is 100); the value is rounded to the nearest integer, ties to
//     even ("2.5" gives 2, "3.5" gives 4, "-0.5" gives 0);
//   - a hexadecimal "&H1F" or octal "&O17" number of at most 16 bits, read
//     as two's complement ("&HFFFF" is -1).
// Anything else (empty text, "12abc", "1,000", "inf") raises the
// type-mismatch error (13); a number outside -32768 ... 32767 after rounding
// raises the overflow error (6).
int16_t CInt(const QString& text);

} // namespace core

#endif
