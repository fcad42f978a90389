// Pattern files made at run time, for the reader's tests, the hostile-file
// tests, their benchmark and the fuzzing seeds: the same bytes in all.
#ifndef QUILTMARK_TESTS_SUPPORT_PATTERN_FILES_H
#define QUILTMARK_TESTS_SUPPORT_PATTERN_FILES_H

#include <QByteArray>

#include <vector>

namespace support {

// A binary pattern file: the image bytes, the name and six extras each as a
// 16-bit byte count and its bytes, then the 16-bit palette.
QByteArray BinaryPattern(const QByteArray& image, const QByteArray& name, int palette,
                         const std::vector<QByteArray>& extras = std::vector<QByteArray>(6));

// A pattern whose name is an entity that expands ten times over for each
// letter from 'a' to `last` ("billion laughs"): entity a is ten letters,
// b ten references to a, and so on up to `last`.
QByteArray EntityExpansion(char last);

// `depth` elements nested in one another, with no root around them.
QByteArray NestedElements(int depth);

} // namespace support

// Hostile pattern files, for the hostile-file tests and their benchmark.
namespace hostile {

// An XML pattern of palette 4 whose root carries `count` attributes.
QByteArray Attributes(int count);

// An XML pattern of palette 4 whose root holds `count` empty elements.
QByteArray Siblings(qsizetype count);

// `bytes` bytes of empty elements, with no root around them.
QByteArray EmptyElements(qsizetype bytes);

// One empty element whose name is `length` letters.
QByteArray LongName(qsizetype length);

// A binary record, its image all 9s, named "Big", of palette 7, and then
// anything, to `size` bytes in all.
QByteArray BigBinaryPattern(qsizetype size);

} // namespace hostile

#endif
