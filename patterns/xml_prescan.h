// The XML form's first look at a file's bytes, before any parser: its text
// as the parser would decode it, and one linear pass that checks the bounds
// of pattern_reader.h on that text. Qt's reader does some of its work in
// steps that cannot be stopped once begun (all the attributes of one start
// tag at once, the whole document type declaration, one run of text with
// the entities in it expanded), so the pass bounds what each such step gets.
#ifndef QUILTMARK_PATTERNS_XML_PRESCAN_H
#define QUILTMARK_PATTERNS_XML_PRESCAN_H

#include <QByteArray>
#include <QString>

#include <optional>

namespace patterns {

// The document's text, decoded as Qt's reader decodes bytes: by a byte-order
// mark or the encoding of its first character, else as UTF-8, then by the
// encoding its XML declaration names. Nothing when the document is past one
// of the bounds of the XML form, or names an encoding Qt does not know.
// Handing this text to the parsers, not the bytes, makes them read exactly
// what was checked.
std::optional<QString> BoundedXmlText(const QByteArray& bytes);

} // namespace patterns

#endif
