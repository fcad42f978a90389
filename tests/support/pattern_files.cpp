/*
 * Builds pattern files in memory, both well-formed ones and ones meant to strain a reader by size,
 * depth or expansion. The binary builders append length-prefixed fields through Put16, and the XML
 * builders join repeated pieces of text.
 */
#include "tests/support/pattern_files.h"

#include "tests/support/little_endian.h"

namespace support {

QByteArray BinaryPattern(const QByteArray& image, const QByteArray& name, int palette,
                         const std::vector<QByteArray>& extras) {
    QByteArray bytes = image;
    // Put16 keeps the low 16 bits, so a name or extra must be at most 65535 bytes for its count to
    // be true. "Big" becomes 03 00 and then its three letters.
    Put16(bytes, name.size());
    bytes += name;
    for (const QByteArray& extra : extras) {
        Put16(bytes, extra.size());
        bytes += extra;
    }
    Put16(bytes, palette);
    return bytes;
}

QByteArray EntityExpansion(char last) {
    QByteArray xml = "<!DOCTYPE p [<!ENTITY a \"aaaaaaaaaa\">";
    // The step sets previous to the entity just defined before moving on. With last 'c', a is 10
    // letters, b 100 and c 1000; with 'a' the loop does not run.
    for (char entity = 'b', previous = 'a'; entity <= last; previous = entity++) {
        xml += QByteArray("<!ENTITY ") + entity + " \"";
        for (int i = 0; i < 10; ++i) xml += QByteArray("&") + previous + ";";
        xml += "\">";
    }
    return xml + "]><p><name>&" + last + ";</name></p>";
}

QByteArray NestedElements(int depth) {
    return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
}

} // namespace support

namespace hostile {

QByteArray Attributes(int count) {
    QByteArray xml = "<p";
    // An attribute takes 5 characters plus its number, at most 10 digits, and the text around them
    // 27, so the buffer never has to grow.
    xml.reserve(16 * count + 32);
    // The number keeps the names distinct, since XML forbids repeating an attribute in one
    // element.
    for (int i = 0; i < count; ++i) xml.append(" a").append(QByteArray::number(i)).append("=\"\"");
    return xml.append("><palette>4</palette></p>");
}

QByteArray Siblings(qsizetype count) {
    return "<p><palette>4</palette>" + QByteArray("<a/>").repeated(count) + "</p>";
}

QByteArray EmptyElements(qsizetype bytes) {
    // Each element is 4 bytes, so the count rounds down: 10 gives 8 bytes.
    return QByteArray("<a/>").repeated(bytes / 4);
}

QByteArray LongName(qsizetype length) {
    return "<" + QByteArray(length, 'n') + "/>";
}

QByteArray BigBinaryPattern(qsizetype size) {
    QByteArray bytes = support::BinaryPattern(QByteArray(1024, '9'), "Big", 7);
    // The record takes 1024 + 5 + 12 + 2 = 1043 bytes; a smaller size would cut it short instead
    // of padding it.
    bytes.resize(size, 'x');
    return bytes;
}

} // namespace hostile
