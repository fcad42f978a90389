/*
 * Builds the bytes of a pattern file in memory. WritePattern picks the form; both writers fill a
 * PatternBytes whose warning stays empty unless characters were replaced or the name was cut. The
 * binary form goes through the 8-bit code page and puts a count before each text but the image,
 * while the XML form escapes its texts and encodes the whole as UTF-8 at the end.
 */
#include "patterns/pattern_writer.h"

#include <algorithm>

#include "platform/core/ansi.h"

namespace patterns {

namespace {

constexpr qsizetype kMaxCountedBytes = 0xFFFF;

void AppendNumber(QByteArray& bytes, uint16_t number) {
    // Low byte first: 1024, or 0x0400, goes out as 00 04.
    bytes.append(char(number & 0xFF));
    bytes.append(char(number >> 8));
}

// The text in Windows-1252, and whether every character has its byte.
QByteArray Ansi(const QString& text, bool& exact) {
    const QByteArray bytes = core::ToAnsi(text);
    // A character the code page lacks comes back as '?', so the round trip differs; a '?' already
    // in the text compares equal.
    exact = core::FromAnsi(bytes) == text;
    return bytes;
}

PatternBytes WriteBinary(const PatternRecord& pattern) {
    PatternBytes out;
    bool exact = true;
    // Image has a fixed length and one byte per character, so no count goes before it.
    out.bytes = Ansi(pattern.Image.Value(), exact);
    if (!exact)
        out.warning = QStringLiteral("the image holds characters that are not colour codes");

    QByteArray name = Ansi(pattern.Name, exact);
    if (!exact)
        out.warning =
            QStringLiteral("characters of the name that Windows-1252 lacks were written as '?'");
    // The cut must come before the count is written: 65536 would wrap to 0 in 16 bits, and the
    // reader would take the name's bytes for what follows.
    if (name.size() > kMaxCountedBytes) {
        name.truncate(kMaxCountedBytes);
        out.warning = QStringLiteral("the name was cut to %1 characters").arg(kMaxCountedBytes);
    }
    AppendNumber(out.bytes, uint16_t(name.size()));
    out.bytes += name;
    for (int i = 1; i <= 6; ++i) {
        const QByteArray extra = core::ToAnsi(pattern.Extras(i)).left(kMaxCountedBytes);
        AppendNumber(out.bytes, uint16_t(extra.size()));
        out.bytes += extra;
    }
    // The cast keeps the bit pattern, so -1 is written as FF FF.
    AppendNumber(out.bytes, uint16_t(pattern.Palette));
    return out;
}

// Whether XML 1.0 can hold the code unit at `i` of `text` (as itself or a
// character reference).
bool XmlHolds(const QString& text, qsizetype i) {
    const char16_t c = text[i].unicode();
    if (c < 0x20) return c == u'\t' || c == u'\n' || c == u'\r';
    if (c == 0xFFFE || c == 0xFFFF) return false;
    // Either half of a surrogate pair holds only beside its partner, so a lone half is refused and
    // a whole pair passes as two units.
    if (QChar::isHighSurrogate(c)) return i + 1 < text.size() && text[i + 1].isLowSurrogate();
    if (QChar::isLowSurrogate(c)) return i > 0 && text[i - 1].isHighSurrogate();
    return true;
}

// The text as XML character data: markup characters and the white space
// a parser would change escaped.
QString Escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        // Written raw, a carriage return would be read back as a line feed, by XML's line end
        // rule.
        case u'\r':
            out += QLatin1String("&#13;");
            break;
        case u'\t':
            out += QLatin1String("&#9;");
            break;
        case u'\n':
            out += QLatin1String("&#10;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

PatternBytes WriteXml(const PatternRecord& pattern) {
    PatternBytes out;
    QString name = pattern.Name;
    for (qsizetype i = 0; i < name.size(); ++i)
        if (!XmlHolds(pattern.Name, i)) {
            name[i] = QLatin1Char('?');
            out.warning =
                QStringLiteral("characters of the name that XML cannot hold were written as '?'");
        }
    // A text node of white space only is dropped by the reader; a CDATA
    // section keeps it, and it holds no "]]>".
    const bool blank = std::all_of(name.begin(), name.end(), [](QChar c) { return c.isSpace(); });
    const QString nameXml =
        blank ? QLatin1String("<![CDATA[") + name + QLatin1String("]]>") : Escaped(name);
    const QString xml = QLatin1String("<pattern><name>") + nameXml +
                        QLatin1String("</name><palette>") + QString::number(pattern.Palette) +
                        QLatin1String("</palette><image>") + Escaped(pattern.Image.Value()) +
                        QLatin1String("</image></pattern>\n");
    out.bytes = xml.toUtf8();
    return out;
}

} // namespace

PatternBytes WritePattern(const PatternRecord& pattern, PatternForm form) {
    return form == PatternForm::Xml ? WriteXml(pattern) : WriteBinary(pattern);
}

} // namespace patterns
