// The XML form's first look at a file's bytes, before any parser: its text
// as the parser would decode it, and one linear pass that checks the bounds
// below on that text. Qt's reader does some of its work in steps that cannot
// be stopped once begun (all the attributes of one start tag at once, the
// whole document type declaration, one run of text with the entities in it
// expanded), so the pass bounds what each such step gets.
#ifndef QUILTMARK_PATTERNS_XML_PRESCAN_H
#define QUILTMARK_PATTERNS_XML_PRESCAN_H

#include <QByteArray>
#include <QString>

#include <optional>

namespace patterns {

// Bounds on the XML form, each far above any pattern, which has a handful
// of nodes, no attributes, names of a few letters and a text of 1024
// characters. A document past any of them is not taken as XML, as one that
// is not well-formed is not, so the binary form is read. A linear pass over
// the bytes checks them before any parser sees the document, so that
// neither the parser's cost nor the document tree's memory can grow with
// the file beyond them.
constexpr int kMaxXmlDepth = 256;          // elements nested in one another
constexpr int kMaxXmlNodes = 10000;        // elements, attributes, texts, comments, instructions
constexpr int kMaxXmlAttributes = 256;     // on one element
constexpr int kMaxXmlNameLength = 1024;    // characters of one name
constexpr int kMaxXmlTextLength = 1 << 20; // characters in all but the markup's own signs
constexpr int kMaxXmlDoctypeLength = 8192; // characters of the document type declaration
// What one reference to a declared entity counts for in the lengths above:
// the most the parser expands one to, nested references included.
constexpr int kXmlEntityExpansion = 4096;

// The document's text, decoded as Qt's reader decodes bytes: by a byte-order
// mark or the encoding of its first character, else as UTF-8, then by the
// encoding its XML declaration names. Nothing when the document is past one
// of the bounds of the XML form, or names an encoding Qt does not know.
// Handing this text to the parsers, not the bytes, makes them read exactly
// what was checked.
std::optional<QString> BoundedXmlText(const QByteArray& bytes);

} // namespace patterns

#endif
