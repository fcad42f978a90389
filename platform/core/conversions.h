// The runtime's conversion of text to a 16-bit integer.
#ifndef QUILTMARK_PLATFORM_CORE_CONVERSIONS_H
#define QUILTMARK_PLATFORM_CORE_CONVERSIONS_H

#include <QString>

#include <cstdint>

namespace forms {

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

} // namespace forms

#endif
