#include "tests/support/pattern_files.h"

#include "tests/support/little_endian.h"

namespace support {

QByteArray BinaryPattern(const QByteArray& image, const QByteArray& name, int palette,
                         const std::vector<QByteArray>& extras) {
    QByteArray bytes = image;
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
