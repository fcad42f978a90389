#include "patterns/xml_prescan.h"

#include <QRegularExpression>
#include <QStringConverter>

#include <algorithm>
#include <cstring>

namespace patterns {

namespace {

// One pass over a document's characters, `Unit` being a byte of an encoding
// in which each ASCII byte is that character (UTF-8, Latin-1) or a UTF-16
// unit, counting what the bounds bound. It follows the markup only as far as
// the counts need: a malformed document is counted somehow, and the parser
// refuses it afterwards. Every construct counts, so the pass stops within a
// little more than kMaxXmlTextLength characters of the first bound passed.
template <typename Unit> class Prescan {
  public:
    Prescan(const Unit* begin, const Unit* end) : m_at(begin), m_end(end) {}

    bool WithinBounds() {
        while (m_at < m_end)
            if (!(*m_at == '<' ? Markup() : CharacterData())) return false;
        return true;
    }

  private:
    static bool IsSpace(Unit c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool EndsName(Unit c) {
        return IsSpace(c) || c == '=' || c == '/' || c == '>' || c == '<' || c == '"' || c == '\'';
    }

    bool Text(qint64 count) {
        m_text += count;
        return m_text <= kMaxXmlTextLength;
    }
    bool Node() { return ++m_nodes <= kMaxXmlNodes; }

    // `count` characters from `from`, or as many as there are.
    const Unit* Ahead(const Unit* from, qint64 count) const {
        return from + std::min<qint64>(m_end - from, count);
    }
    // As far as a search needs to look: past it the text bound is passed.
    const Unit* Horizon(const Unit* from) const {
        return Ahead(from, kMaxXmlTextLength - m_text + 1);
    }
    bool StartsWith(const Unit* at, const char* literal) const {
        const auto length = static_cast<qint64>(std::strlen(literal));
        return m_end - at >= length && std::equal(literal, literal + length, at);
    }
    // Where `literal` begins at or after `from`, looking no further than
    // `limit`; `limit` when it does not.
    const Unit* Find(const char* literal, const Unit* from, const Unit* limit) const {
        for (const Unit* at = std::find(from, limit, Unit(literal[0])); at != limit;
             at = std::find(at + 1, limit, Unit(literal[0])))
            if (StartsWith(at, literal)) return at;
        return limit;
    }
    // Past `literal` found at `at`, or the end of the document.
    const Unit* Past(const Unit* at, const char* literal) const {
        return at == m_end ? m_end : at + std::strlen(literal);
    }

    bool Markup() {
        if (StartsWith(m_at, "<!--")) return Section(4, "-->");
        if (StartsWith(m_at, "<![CDATA[")) return Section(9, "]]>");
        if (StartsWith(m_at, "<?")) return Section(2, "?>");
        if (StartsWith(m_at, "<!")) return Doctype();
        if (StartsWith(m_at, "</")) return EndTag();
        return StartTag();
    }

    // A comment, a CDATA section or a processing instruction: a node, and
    // text from after its `open` signs to its `close` signs.
    bool Section(int open, const char* close) {
        const Unit* from = m_at + open;
        const Unit* stop = Find(close, from, Horizon(from));
        if (!Node() || !Text(stop - from)) return false;
        m_at = Past(stop, close);
        return true;
    }

    bool CharacterData() {
        const Unit* stop = std::find(m_at, Horizon(m_at), Unit('<'));
        if (!Node() || !Characters(m_at, stop)) return false;
        m_at = stop;
        return true;
    }

    // Text in which entities may be referred to: each reference to a declared
    // entity counts as much as the parser may expand it to.
    bool Characters(const Unit* from, const Unit* to) {
        if (!Text(to - from)) return false;
        for (const Unit* amp = std::find(from, to, Unit('&')); amp != to;
             amp = std::find(amp + 1, to, Unit('&')))
            if (!Predefined(amp + 1, to) && !Text(kXmlEntityExpansion)) return false;
        return true;
    }

    // Whether the reference whose name begins at `name` is to a character or
    // to one of XML's five entities.
    static bool Predefined(const Unit* name, const Unit* to) {
        if (name < to && *name == '#') return true;
        const Unit* limit = std::min(to, name + 5);
        const Unit* semicolon = std::find(name, limit, Unit(';'));
        if (semicolon == limit) return false;
        for (const char* entity : {"amp", "lt", "gt", "quot", "apos"})
            if (static_cast<size_t>(semicolon - name) == std::strlen(entity) &&
                std::equal(entity, entity + std::strlen(entity), name))
                return true;
        return false;
    }

    // A name beginning at `from`, the signs before it already read.
    bool Name(const Unit* from) {
        const Unit* stop = std::find_if(from, Ahead(from, kMaxXmlNameLength + 1), EndsName);
        if (stop - from > kMaxXmlNameLength || !Text(stop - from)) return false;
        m_at = stop;
        return true;
    }

    // The attributes are counted by their "=" outside quoted values: one
    // each in a well-formed tag. The parser takes all of a tag's attributes
    // in one step, and compares each with all before it.
    bool StartTag() {
        if (!Node() || !Name(m_at + 1)) return false;
        int attributes = 0;
        while (m_at < m_end) {
            const Unit c = *m_at;
            if (c == '>') {
                ++m_at;
                return true;
            }
            if (c == '<') return true; // not well-formed; counted as what follows
            if (c == '"' || c == '\'') {
                const Unit* from = m_at + 1;
                const Unit* stop = std::find(from, Horizon(from), c);
                if (!Characters(from, stop) || !Text(2)) return false;
                m_at = stop == m_end ? m_end : stop + 1;
            } else if (c == '=') {
                if (++attributes > kMaxXmlAttributes || !Node()) return false;
                ++m_at;
            } else if (IsSpace(c) || c == '/') {
                if (!Text(1)) return false;
                ++m_at;
            } else if (!Name(m_at)) {
                return false;
            }
        }
        return true;
    }

    bool EndTag() {
        if (!Text(2) || !Name(m_at + 2)) return false;
        while (m_at < m_end && *m_at != '>' && *m_at != '<') {
            if (!Text(1)) return false;
            ++m_at;
        }
        if (m_at < m_end && *m_at == '>') ++m_at;
        return true;
    }

    // The document type declaration, its internal subset included: the whole
    // is parsed in one step, with its parameter entities expanded, and each
    // later element is compared with every attribute it declares.
    bool Doctype() {
        const Unit* from = m_at;
        const Unit* limit = Ahead(from, kMaxXmlDoctypeLength + 1);
        qint64 references = 0;
        int subset = 0; // within [ ]
        Unit quote = 0;
        const Unit* at = from + 2;
        for (; at < limit; ++at) {
            const Unit c = *at;
            if (c == '%' && at + 1 < m_end && !IsSpace(at[1])) ++references;
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (subset && StartsWith(at, "<!--")) {
                at = Past(Find("-->", at + 4, limit), "-->") - 1;
            } else if (subset && StartsWith(at, "<?")) {
                at = Past(Find("?>", at + 2, limit), "?>") - 1;
            } else if (c == '[') {
                ++subset;
            } else if (c == ']' && subset) {
                --subset;
            } else if (c == '>' && !subset) {
                ++at;
                break;
            }
        }
        at = std::min(at, m_end);
        const qint64 length = (at - from) + references * kXmlEntityExpansion;
        if (!Node() || length > kMaxXmlDoctypeLength || !Text(length)) return false;
        m_at = at;
        return true;
    }

    const Unit* m_at;
    const Unit* const m_end;
    qint64 m_nodes = 0;
    qint64 m_text = 0;
};

// The encoding an XML declaration at the start of `head` names, and where
// the declaration ends.
std::optional<QString> DeclaredEncoding(const QString& head, qsizetype& declarationEnd) {
    static const QRegularExpression declaration(QString::fromLatin1(
        R"re(^<\?xml\s[^?]*?\bencoding\s*=\s*(?:"([^"]*)"|'([^']*)')[^?]*\?>)re"));
    const QRegularExpressionMatch match = declaration.match(head);
    if (!match.hasMatch()) return {};
    declarationEnd = match.capturedEnd();
    return match.captured(1).isNull() ? match.captured(2) : match.captured(1);
}

} // namespace

std::optional<QString> BoundedXmlText(const QByteArray& bytes) {
    // Qt's reader reads the declaration in the encoding the first bytes
    // show, then decodes the whole anew in the one it names, going on after
    // the declaration.
    const QStringConverter::Encoding first =
        QStringConverter::encodingForData(bytes, u'<').value_or(QStringConverter::Utf8);
    constexpr qsizetype kHeadBytes = 4096;
    const QString head =
        QStringDecoder(first)(QByteArrayView(bytes).first(std::min(bytes.size(), kHeadBytes)));
    qsizetype declarationEnd = 0;
    const std::optional<QString> named = DeclaredEncoding(head, declarationEnd);
    QStringDecoder decoder =
        named ? QStringDecoder(named->toUtf8().constData()) : QStringDecoder(first);
    if (!decoder.isValid()) return {};
    const std::optional<QStringConverter::Encoding> encoding =
        named ? QStringConverter::encodingForName(named->toUtf8().constData()) : first;

    // In UTF-8 and Latin-1 the bytes are scanned as they are, so that only a
    // document within the bounds is decoded at all.
    if (encoding == QStringConverter::Utf8 || encoding == QStringConverter::Latin1) {
        if (!Prescan<char>(bytes.cbegin(), bytes.cend()).WithinBounds()) return {};
        return decoder(bytes);
    }
    QString text = decoder(bytes);
    if (named) text = head.left(declarationEnd) + text.mid(declarationEnd);
    const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
    if (!Prescan<char16_t>(units, units + text.size()).WithinBounds()) return {};
    return text;
}

} // namespace patterns
