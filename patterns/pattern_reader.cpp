#include "patterns/pattern_reader.h"

#include <QDomDocument>
#include <QXmlStreamReader>

#include <optional>

#include "patterns/xml_prescan.h"
#include "platform/core/ansi.h"
#include "platform/core/binary_file.h"
#include "platform/core/conversions.h"
#include "platform/core/runtime_error.h"

namespace patterns {

namespace {

// ---- XML form ---------------------------------------------------------

// Whether the document's first node is its document type declaration,
// which the document tree does not list among its children. Returns nothing
// for a text that is not well-formed XML, or whose expanded entities take
// it past the bounds of the XML form.
std::optional<bool> ScanXml(const QString& text) {
    QXmlStreamReader reader(text);
    reader.setEntityExpansionLimit(kXmlEntityExpansion);
    std::optional<bool> doctypeFirst;
    int depth = 0;
    qsizetype nodes = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        switch (token) {
        case QXmlStreamReader::StartElement:
            if (++depth > kMaxXmlDepth || reader.attributes().size() > kMaxXmlAttributes) return {};
            nodes += 1 + reader.attributes().size();
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::DTD:
            if (reader.text().size() > kMaxXmlDoctypeLength) return {};
            ++nodes;
            break;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::EntityReference:
        case QXmlStreamReader::ProcessingInstruction:
            ++nodes;
            break;
        default:
            break;
        }
        if (nodes > kMaxXmlNodes) return {};
        if (doctypeFirst || token == QXmlStreamReader::StartDocument ||
            token == QXmlStreamReader::Invalid || reader.isWhitespace())
            continue;
        doctypeFirst = token == QXmlStreamReader::DTD;
    }
    if (reader.hasError()) return {};
    return doctypeFirst.value_or(false);
}

// The value of a named child: the text of its first child node. A child
// with no child node has nothing to give (91); one whose first child is an
// element has no value (94).
QString FirstChildValue(const QDomNode& child) {
    const QDomNode first = child.firstChild();
    if (first.isNull()) core::Raise(core::kErrObjectNotSet);
    if (first.isElement()) core::Raise(core::kErrInvalidUseOfNull);
    return first.nodeValue();
}

void ApplyXmlChild(const QDomNode& child, PatternRecord& pattern) {
    // Elements by their tag and processing instructions by their target, as
    // written: no namespace handling, so "p:name" is not "name".
    if (!child.isElement() && !child.isProcessingInstruction()) return;
    const QString name = child.nodeName();
    if (name == QLatin1String("name")) {
        pattern.Name = FirstChildValue(child);
    } else if (name == QLatin1String("palette")) {
        pattern.Palette = core::CInt(FirstChildValue(child));
    } else if (name == QLatin1String("image")) {
        pattern.Image = FirstChildValue(child);
    }
}

// ---- Binary form ------------------------------------------------------

class RecordReader {
  public:
    explicit RecordReader(const QByteArray& bytes) : m_bytes(bytes) {}

    // The next `count` bytes as Windows-1252 text; empty when the bytes end
    // before all of them.
    QString Text(qsizetype count) {
        if (count > m_bytes.size() - m_offset) {
            m_offset = m_bytes.size();
            return {};
        }
        QString text = core::FromAnsi(m_bytes.constData() + m_offset, count);
        m_offset += count;
        return text;
    }

    // A 16-bit little-endian number; 0 when the bytes end before both.
    uint16_t Number() {
        if (m_bytes.size() - m_offset < 2) {
            m_offset = m_bytes.size();
            return 0;
        }
        const auto low = static_cast<uint8_t>(m_bytes[m_offset]);
        const auto high = static_cast<uint8_t>(m_bytes[m_offset + 1]);
        m_offset += 2;
        return static_cast<uint16_t>(low | high << 8);
    }

    // A text stored as its 16-bit byte count and its bytes.
    QString CountedText() { return Text(Number()); }

  private:
    const QByteArray& m_bytes;
    qsizetype m_offset = 0;
};

PatternRecord ReadBinaryRecord(const QByteArray& bytes) {
    RecordReader reader(bytes);
    PatternRecord record;
    record.Image = reader.Text(kImageLength);
    record.Name = reader.CountedText();
    for (int i = 1; i <= 6; ++i) record.Extras(i) = reader.CountedText();
    record.Palette = static_cast<int16_t>(reader.Number());
    return record;
}

// The binary form replaces the whole record, or nothing when its palette is
// not one of the 16.
PatternFileRead ReadBinaryForm(const QByteArray& bytes, const PatternRecord& current) {
    PatternFileRead read;
    read.Pattern = current;
    const PatternRecord record = ReadBinaryRecord(bytes);
    if (!palettes::IsPaletteNumber(record.Palette))
        read.Result = PatternFileRead::Outcome::NotValidQmp;
    else
        read.Pattern = record;
    return read;
}

} // namespace

PatternFileRead ReadPatternFile(const QByteArray& bytes, const PatternRecord& current) {
    const std::optional<QString> text = BoundedXmlText(bytes);
    const std::optional<bool> doctypeFirst = text ? ScanXml(*text) : std::nullopt;
    QDomDocument document;
    if (!doctypeFirst || !document.setContent(*text)) return ReadBinaryForm(bytes, current);

    // A document type declaration first means the first node has no
    // children to read; so does an XML declaration, comment or processing
    // instruction first, which the document tree lists as its first child.
    PatternFileRead read;
    read.Pattern = current;
    read.Form = PatternForm::Xml;
    if (*doctypeFirst) return read;
    try {
        for (QDomNode child = document.firstChild().firstChild(); !child.isNull();
             child = child.nextSibling())
            ApplyXmlChild(child, read.Pattern);
    } catch (const core::RuntimeError& error) {
        read.Result = PatternFileRead::Outcome::Error;
        read.Error = error;
    }
    return read;
}

PatternFileRead ReadPatternFileAt(const QString& path, const PatternRecord& current) {
    core::FileStart start;
    try {
        start = core::ReadFileStart(path, core::kMaxBinaryFileBytes, kMaxBinaryRecordBytes);
    } catch (const core::RuntimeError& error) {
        PatternFileRead read;
        read.Result = PatternFileRead::Outcome::Unreadable;
        read.Pattern = current;
        read.Error = error;
        return read;
    }
    return start.Whole ? ReadPatternFile(start.Bytes, current)
                       : ReadBinaryForm(start.Bytes, current);
}

} // namespace patterns
