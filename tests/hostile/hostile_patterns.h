// Hostile pattern files made at run time, for the hostile-file tests and
// their benchmark: the same bytes in both.
#ifndef QUILTMARK_TESTS_HOSTILE_HOSTILE_PATTERNS_H
#define QUILTMARK_TESTS_HOSTILE_HOSTILE_PATTERNS_H

#include <QByteArray>

namespace hostile {

// An XML pattern of palette 4 whose root carries `count` attributes.
inline QByteArray Attributes(int count) {
    QByteArray xml = "<p";
    xml.reserve(16 * count + 32);
    for (int i = 0; i < count; ++i) xml.append(" a").append(QByteArray::number(i)).append("=\"\"");
    return xml.append("><palette>4</palette></p>");
}

// An XML pattern of palette 4 whose root holds `count` empty elements.
inline QByteArray Siblings(qsizetype count) {
    return "<p><palette>4</palette>" + QByteArray("<a/>").repeated(count) + "</p>";
}

// `bytes` bytes of empty elements, with no root around them.
inline QByteArray EmptyElements(qsizetype bytes) {
    return QByteArray("<a/>").repeated(bytes / 4);
}

// One empty element whose name is `length` letters.
inline QByteArray LongName(qsizetype length) {
    return "<" + QByteArray(length, 'n') + "/>";
}

// A binary record, its image all 9s, named "Big", of palette 7, and then
// anything, to `size` bytes in all.
inline QByteArray BigBinaryPattern(qsizetype size) {
    QByteArray bytes(1024, '9');
    bytes += QByteArray("\x03\x00"
                        "Big",
                        5);
    bytes += QByteArray(12, '\0') + QByteArray("\x07\x00", 2);
    bytes.resize(size, 'x');
    return bytes;
}

} // namespace hostile

#endif
