// The pattern file reader on its own: bytes in, the pattern and outcome out.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "patterns/pattern_reader.h"
#include "patterns/xml_prescan.h"
#include "platform/core/binary_file.h"
#include "tests/support/pattern_files.h"
#include "tests/support/temporary_folder.h"

namespace {

using patterns::PatternFileRead;
using patterns::PatternRecord;
using patterns::ReadPatternFile;
using patterns::ReadPatternFileAt;
using Outcome = PatternFileRead::Outcome;
using support::BinaryPattern;

const QString kCodes = QString(1024, QLatin1Char('A'));

// The folder comes from the QUILTMARK_TEST_DATA macro, joined to the literal at compile time. A
// file that does not open fails the test but does not stop it, since ASSERT_TRUE needs a function
// returning void; the caller then goes on with empty bytes.
QByteArray Fixture(const char* name) {
    QFile file(QStringLiteral(QUILTMARK_TEST_DATA "/patterns/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// The record each read starts from. Its texts are not empty, so a text the reader cleared can be
// told from one it left alone.
PatternRecord Before() {
    PatternRecord pattern;
    pattern.Image = QString(1024, QLatin1Char('F'));
    pattern.Name = QStringLiteral("Before");
    pattern.Extras(1) = QStringLiteral("kept");
    pattern.Palette = 2;
    return pattern;
}

// The number of the error a read ended in; 0 when it ended in none.
int32_t ErrorNumberOf(const PatternFileRead& read) {
    return read.Error ? read.Error->Number() : 0;
}

TEST(BinaryPatternFile, SmallestCompleteFileIsRead) {
    const QByteArray bytes = BinaryPattern(QByteArray(1024, '3'), {}, 3);
    // 1024 colour codes, a two-byte name length, six two-byte lengths for the extras and a
    // two-byte palette: 1024 + 2 + 12 + 2 = 1040.
    ASSERT_EQ(bytes.size(), 1040);
    const PatternFileRead read = ReadPatternFile(bytes, Before());
    ASSERT_EQ(read.Result, Outcome::Read);
    EXPECT_EQ(read.Pattern.Image.Value(), QString(1024, QLatin1Char('3')));
    EXPECT_EQ(read.Pattern.Palette, 3);
    // A text of length zero replaces the old one: the name "Before" and the first extra "kept"
    // must both be gone.
    EXPECT_EQ(read.Pattern.Name, QString());
    for (int i = 1; i <= 6; ++i) EXPECT_TRUE(read.Pattern.Extras(i).isEmpty());
}

// Byte 80 is the euro sign in Windows-1252 but a control character in Latin-1, so the third extra
// tells the two apart; E9 is the same letter in both. The empty extras between the filled ones
// check that each text lands under its own index.
TEST(BinaryPatternFile, NameAndExtrasAreWindows1252AndPaletteFollowsThem) {
    const QByteArray bytes =
        BinaryPattern(QByteArray(1024, 'B'), "Ros\xe9s", 16, {"a", {}, "\x80", {}, {}, "last"});
    // The five-byte name moves the end of the length fields to 1024 + 2 + 5 + 12 = 1043. The
    // extras' texts add 6, so the palette is at 1049, low byte first.
    ASSERT_EQ(bytes.mid(1043 + 6, 2), QByteArray("\x10\x00", 2)); // 1 + 1 + 4 bytes of extras
    const PatternFileRead read = ReadPatternFile(bytes, Before());
    ASSERT_EQ(read.Result, Outcome::Read);
    EXPECT_EQ(read.Pattern.Name, QString::fromUtf8("Ros\u00e9s"));
    EXPECT_EQ(read.Pattern.Extras(1), QStringLiteral("a"));
    EXPECT_EQ(read.Pattern.Extras(3), QString::fromUtf8("\u20ac"));
    EXPECT_EQ(read.Pattern.Extras(6), QStringLiteral("last"));
    EXPECT_EQ(read.Pattern.Palette, 16);
}

TEST(BinaryPatternFile, NameOfFiveBytesPutsPaletteAt1043) {
    QByteArray bytes = BinaryPattern(QByteArray(1024, '1'), "Tulip", 9);
    // With no extras the palette begins at 1024 + 2 + 5 + 12 = 1043 and its two bytes end the file
    // at 1045.
    ASSERT_EQ(bytes.size(), 1045);
    EXPECT_EQ(static_cast<int>(bytes[1043]), 9);
    EXPECT_EQ(ReadPatternFile(bytes, Before()).Pattern.Palette, 9);
}

// Every refusal leaves the pattern exactly as it was.
struct Refused {
    // Both the label GoogleTest prints and, through the lambda given to the suite, the test's
    // name, so it must be unique and hold just letters, digits and underscores.
    const char* what;
    QByteArray bytes;
    friend void PrintTo(const Refused& c, std::ostream* out) { *out << c.what; }
};

class BinaryPatternRefused : public testing::TestWithParam<Refused> {};

TEST_P(BinaryPatternRefused, IsNotValidAndChangesNothing) {
    const PatternRecord before = Before();
    const PatternFileRead read = ReadPatternFile(GetParam().bytes, before);
    EXPECT_EQ(read.Result, Outcome::NotValidQmp);
    // Compares the whole record, so a reader that stored the image or name before finding a bad
    // palette would fail here.
    EXPECT_EQ(read.Pattern, before);
}

// The complete file is 1040 bytes with its palette in the last two, so the cut to 1038 loses the
// palette and the cut to 1039 leaves half of it. Bytes FF FF are outside 1 to 16 whether taken as
// -1 or as 65535. Written at 1024 they make the name 65535 bytes long in a file of 1040. The last
// case never closes its root, so it is not well-formed XML and is too short for the binary form.
INSTANTIATE_TEST_SUITE_P(
    Cases, BinaryPatternRefused,
    testing::Values(Refused{"palette17", BinaryPattern(QByteArray(1024, '1'), {}, 17)},
                    Refused{"paletteMinus1", BinaryPattern(QByteArray(1024, '1'), {}, 0xFFFF)},
                    Refused{"palette0", BinaryPattern(QByteArray(1024, '1'), {}, 0)},
                    Refused{"cutTo1038", BinaryPattern(QByteArray(1024, '1'), {}, 3).left(1038)},
                    Refused{"cutTo1039", BinaryPattern(QByteArray(1024, '1'), {}, 3).left(1039)},
                    Refused{"nameLongerThanFile", BinaryPattern(QByteArray(1024, '1'), {}, 3)
                                                      .replace(1024, 2, QByteArray("\xff\xff", 2))},
                    Refused{"empty", QByteArray()}, Refused{"oneByte", QByteArray("x")},
                    Refused{"notQuiteXml", QByteArray("<pattern><name>Roses</name>")}),
    [](const testing::TestParamInfo<Refused>& info) { return std::string(info.param.what); });

// ---- XML form ---------------------------------------------------------

struct XmlCase {
    const char* fixture;
    Outcome result;
    std::optional<QString> name;  // nothing: unchanged
    std::optional<int> palette;   // nothing: unchanged
    std::optional<QString> image; // nothing: unchanged
    // Zero means the read must end without an error. The members expected beside an error are
    // those that were applied before it.
    int32_t error = 0;
    friend void PrintTo(const XmlCase& c, std::ostream* out) { *out << c.fixture; }
};

// The 7 is the length of the "<image>" tag, so the result is the 1024 codes right after it.
QString Heart() {
    const QByteArray file = Fixture("heart.qmp");
    const qsizetype start = file.indexOf("<image>") + 7;
    return QString::fromLatin1(file.mid(start, 1024));
}

class XmlPatternFile : public testing::TestWithParam<XmlCase> {};

TEST_P(XmlPatternFile, AppliesItsMembersInOrder) {
    const XmlCase& c = GetParam();
    const PatternRecord before = Before();
    const PatternFileRead read = ReadPatternFile(Fixture(c.fixture), before);
    EXPECT_EQ(read.Result, c.result);
    EXPECT_EQ(ErrorNumberOf(read), c.error);
    if (c.error) {
        EXPECT_FALSE(read.Error->Description().isEmpty());
    }
    // Checked after an error as well: unlike a refused binary file, an XML file that fails partway
    // keeps the members already applied.
    EXPECT_EQ(read.Pattern.Name, c.name.value_or(before.Name));
    EXPECT_EQ(read.Pattern.Palette, c.palette.value_or(before.Palette));
    EXPECT_EQ(read.Pattern.Image.Value(), c.image.value_or(before.Image.Value()));
    EXPECT_EQ(read.Pattern.Extras, before.Extras); // the XML form never touches them
}

// The short image comes back filled with blanks to 1024 codes. Of two names the later one wins.
// The two palette errors, 13 and 6, leave the name "Roses" in place, and the two name errors, 91
// and 94, leave palette 4 in place.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, XmlPatternFile,
    testing::Values(
        XmlCase{"roses.qmp", Outcome::Read, QStringLiteral("Roses"), 5, Heart()},
        XmlCase{"roses-declared.qmp", Outcome::Read, {}, {}, {}},
        XmlCase{"short-image.qmp",
                Outcome::Read,
                {},
                {},
                Heart().left(1000) + QString(24, QLatin1Char(' '))},
        XmlCase{"palette-2.5.qmp", Outcome::Read, {}, 2, {}},
        XmlCase{"palette-3.5.qmp", Outcome::Read, {}, 4, {}},
        XmlCase{"capital-name.qmp", Outcome::Read, {}, {}, {}},
        XmlCase{"two-names.qmp", Outcome::Read, QStringLiteral("Second"), {}, {}},
        // Stored unchecked: the main window reports a palette outside 1..16.
        XmlCase{"palette-17.qmp", Outcome::Read, QStringLiteral("Roses"), 17, {}},
        XmlCase{"empty-name.qmp", Outcome::Error, {}, 4, {}, 91},
        XmlCase{"element-in-name.qmp", Outcome::Error, {}, 4, {}, 94},
        XmlCase{"palette-words.qmp", Outcome::Error, QStringLiteral("Roses"), {}, {}, 13},
        XmlCase{"palette-overflow.qmp", Outcome::Error, QStringLiteral("Roses"), {}, {}, 6},
        // A document type declaration is the first node, so nothing is read,
        // and the entity it names is never loaded.
        XmlCase{"external-entity.qmp", Outcome::Read, {}, {}, {}}),
    [](const testing::TestParamInfo<XmlCase>& info) {
        // GoogleTest takes just letters, digits and underscores in a test name, so
        // "palette-2.5.qmp" becomes "palette_2_5_qmp". Fixture names must still differ after this.
        // The cast is needed because isalnum is undefined for a negative char.
        std::string name = info.param.fixture;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

struct XmlText {
    const char* what;
    const char* xml;
    Outcome result;
    // Nothing here means the name stays "Before". Outcome::Read alone does not show that a name
    // was found, since a document whose members are all ignored reads successfully too.
    std::optional<QString> name;
    friend void PrintTo(const XmlText& c, std::ostream* out) { *out << c.what; }
};

class XmlDocumentShape : public testing::TestWithParam<XmlText> {};

TEST_P(XmlDocumentShape, OnlyTheFirstNodesChildrenCount) {
    const XmlText& c = GetParam();
    const PatternFileRead read = ReadPatternFile(QByteArray(c.xml), Before());
    EXPECT_EQ(read.Result, c.result);
    EXPECT_EQ(read.Pattern.Name, c.name.value_or(Before().Name));
}

// A comment, instruction or document type that comes first is taken as the root, and having no
// member children it changes nothing. The root's own name does not matter. Members are matched by
// node name whatever the node's kind, so the instruction called "name" ends in an error instead of
// being skipped. In the last case the name follows the palette, so it is applied just when " +7 "
// converts.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlDocumentShape,
    testing::Values(
        XmlText{"commentFirst", "<!-- by Ann --><p><name>Roses</name></p>", Outcome::Read, {}},
        XmlText{"instructionFirst", "<?style x?><p><name>Roses</name></p>", Outcome::Read, {}},
        XmlText{"doctypeFirst", "<!DOCTYPE p><p><name>Roses</name></p>", Outcome::Read, {}},
        XmlText{"rootName", "<anything><name>Roses</name></anything>", Outcome::Read,
                QStringLiteral("Roses")},
        XmlText{"grandchildIgnored", "<p><q><name>Roses</name></q></p>", Outcome::Read, {}},
        XmlText{"cdataValue", "<p><name><![CDATA[<Roses>]]></name></p>", Outcome::Read,
                QStringLiteral("<Roses>")},
        XmlText{"spacesKept", "<p><name> Roses </name></p>", Outcome::Read,
                QStringLiteral(" Roses ")},
        XmlText{"instructionNamedName", "<p><?name x?></p>", Outcome::Error, {}},
        XmlText{"paletteSpacesAndSign", "<p><palette> +7 </palette><name>R</name></p>",
                Outcome::Read, QStringLiteral("R")}),
    [](const testing::TestParamInfo<XmlText>& info) { return std::string(info.param.what); });

TEST(XmlPatternFile, HostileDocumentsEndInAnOutcome) {
    // Entity expansion past the parser's limit is not well-formed for us, so
    // the binary form is tried and refused.
    EXPECT_EQ(ReadPatternFile(support::EntityExpansion('j'), Before()).Result,
              Outcome::NotValidQmp);

    // The nesting must end in a refusal and not in an exhausted stack, however deep it goes.
    const QByteArray deep = "<p>" + support::NestedElements(100000) + "</p>";
    EXPECT_EQ(ReadPatternFile(deep, Before()).Result, Outcome::NotValidQmp);
}

// The value is rounded first and then checked against 16 bits: 32767.4 becomes 32767 and fits,
// while 32767.5 rounds to 32768 and overflows. "&amp;H" reaches the reader as "&H", a hexadecimal
// prefix, and its digits are taken as a signed 16-bit number, so FFFF is -1. Results outside 1 to
// 16 are stored all the same.
TEST(XmlPatternFile, PaletteConversionRoundsTiesToEven) {
    const struct {
        const char* text;
        int palette;
    } rows[] = {{"2.5", 2},         {"3.5", 4},        {"-0.5", 0},      {"1.5", 2},
                {"16.4", 16},       {"1e1", 10},       {"&amp;H10", 16}, {"&amp;HFFFF", -1},
                {"-32768", -32768}, {"32767.4", 32767}};
    for (const auto& row : rows) {
        const QByteArray xml = QByteArray("<p><palette>") + row.text + "</palette></p>";
        const PatternFileRead read = ReadPatternFile(xml, Before());
        EXPECT_EQ(read.Result, Outcome::Read) << row.text;
        EXPECT_EQ(read.Pattern.Palette, row.palette) << row.text;
    }
    // An empty element gives 91, as an empty name does. Text that is no number gives 13, "inf" and
    // a decimal comma included. A number too large for 16 bits gives 6, even when it is too large
    // for a double, as 1e999 is.
    const struct {
        const char* text;
        int error;
    } errors[] = {{"", 91},       {"abc", 13},   {"1,5", 13},  {"inf", 13},
                  {"32767.5", 6}, {"-32769", 6}, {"1e999", 6}, {"&amp;H10000", 6}};
    for (const auto& row : errors) {
        const QByteArray xml = QByteArray("<p><palette>") + row.text + "</palette></p>";
        const PatternFileRead read = ReadPatternFile(xml, Before());
        EXPECT_EQ(read.Result, Outcome::Error) << row.text;
        EXPECT_EQ(ErrorNumberOf(read), row.error) << row.text;
    }
}

// ---- Bounds of the XML form ------------------------------------------

// A pattern named "In" whose root holds `more` after its name.
QByteArray NamedIn(const QByteArray& more, const QByteArray& root = "<p>") {
    // The name comes before `more`, so a reader that applied members while still checking the
    // document would have set "In" by the time it met the excess. `root` must open a p element, as
    // the end tag is fixed.
    return root + "<name>In</name>" + more + "</p>";
}

// The attributes are numbered because a repeated name would make the document ill-formed: a count
// of 2 gives a0 and a1.
QByteArray Attributes(int count, const char* value = "") {
    QByteArray root = "<p";
    for (int i = 0; i < count; ++i) root += " a" + QByteArray::number(i) + "=\"" + value + "\"";
    return NamedIn({}, root + ">");
}

// The document type becomes the first node, so no member is read; cases built with this have
// namedIn false.
QByteArray WithDoctype(const QByteArray& subset, const QByteArray& root = "<p/>") {
    return "<!DOCTYPE p [" + subset + "]>" + root;
}

struct Bound {
    const char* what;
    // The bool is added to counts as 0 or 1, which makes the two documents differ by a single step
    // in most cases.
    std::function<QByteArray(bool past)> document; // at the bound, or one step past it
    bool namedIn = true; // whether the document within the bound names the pattern "In"
    // Whether the pass before the parsers finds it past, not the count of
    // what the parser expands.
    bool beforeParsing = true;
    friend void PrintTo(const Bound& c, std::ostream* out) { *out << c.what; }
};

class XmlBound : public testing::TestWithParam<Bound> {};

// The first pass is also called directly, so a document it should stop cannot pass the test by
// being refused later on.
TEST_P(XmlBound, DocumentWithinIsXmlAndOnePastIsNot) {
    if (GetParam().beforeParsing) {
        EXPECT_TRUE(patterns::BoundedXmlText(GetParam().document(false)));
        EXPECT_FALSE(patterns::BoundedXmlText(GetParam().document(true)));
    }
    const PatternFileRead within = ReadPatternFile(GetParam().document(false), Before());
    EXPECT_EQ(within.Result, Outcome::Read);
    EXPECT_EQ(within.Pattern.Name, GetParam().namedIn ? QStringLiteral("In") : Before().Name);

    // A document past its bound is tried as the binary form next. In ASCII text, the two bytes
    // where a palette would be make a number of at least 0909 hexadecimal, 2313, far above 16, so
    // that form refuses it as well.
    const PatternFileRead past = ReadPatternFile(GetParam().document(true), Before());
    EXPECT_EQ(past.Result, Outcome::NotValidQmp);
    EXPECT_EQ(past.Pattern, Before());
}

using patterns::kMaxXmlAttributes;
using patterns::kMaxXmlDepth;
using patterns::kMaxXmlDoctypeLength;
using patterns::kMaxXmlNameLength;
using patterns::kMaxXmlNodes;
using patterns::kMaxXmlTextLength;
using patterns::kXmlEntityExpansion;

INSTANTIATE_TEST_SUITE_P(
    Cases, XmlBound,
    testing::Values(
        Bound{"attributes", [](bool past) { return Attributes(kMaxXmlAttributes + past); }},
        // The root, the name, its text and the empty elements.
        Bound{"nodes",
              [](bool past) {
                  return NamedIn(QByteArray("<a/>").repeated(kMaxXmlNodes - 3 + past));
              }},
        Bound{"depth",
              [](bool past) {
                  // The root is the first level, hence the 1 taken off: the innermost element lies
                  // at exactly kMaxXmlDepth, or one below it when past.
                  const int inner = kMaxXmlDepth - 1 + past;
                  return NamedIn(QByteArray("<a>").repeated(inner) +
                                 QByteArray("</a>").repeated(inner));
              },
              true, false},
        Bound{"nameLength",
              [](bool past) {
                  return NamedIn("<" + QByteArray(kMaxXmlNameLength + past, 'n') + "/>");
              }},
        Bound{"textLength",
              [](bool past) {
                  // The limit is not met to the character: the shorter comment leaves 100
                  // characters for the markup around it, and the longer one exceeds the limit by
                  // itself. XML forbids two hyphens in a row inside a comment, so each pair
                  // becomes "-x", which keeps the length.
                  const int comment = past ? kMaxXmlTextLength + 1 : kMaxXmlTextLength - 100;
                  return NamedIn("<!--" + QByteArray(comment, '-').replace("--", "-x") + "-->");
              }},
        // A character reference stands for one character; a reference to a
        // declared entity for as many as it may expand to.
        Bound{"characterReferences",
              [](bool past) {
                  // Each reference is five characters as written, so a quarter of the limit in
                  // references makes a text one and a quarter times the limit long.
                  return NamedIn(
                      QByteArray("&#65;").repeated(past ? kMaxXmlTextLength / 4 : 100000));
              }},
        Bound{"entityReferences",
              [](bool past) {
                  // A reference costs its 3 characters plus kXmlEntityExpansion, though this
                  // entity expands to a single "x". Ten references fewer than fit leave room for
                  // the document type and tags; ten more go over.
                  const int count = kMaxXmlTextLength / (kXmlEntityExpansion + 3) - 10 + 20 * past;
                  return WithDoctype("<!ENTITY e \"x\">",
                                     "<p>" + QByteArray("&e;").repeated(count) + "</p>");
              },
              false},
        // Elements in an entity count where it is expanded.
        Bound{"expandedNodes",
              [](bool past) {
                  const QByteArray elements = QByteArray("<a/>").repeated(999);
                  // The root takes one node and each reference brings 999, so the division gives
                  // the most references that fit and one more goes over. As written the document
                  // has few nodes, so the excess appears during expansion.
                  const int references = (kMaxXmlNodes - 1) / 999 + past;
                  return WithDoctype("<!ENTITY e \"" + elements + "\">",
                                     "<p>" + QByteArray("&e;").repeated(references) + "</p>");
              },
              false, false},
        Bound{"doctypeLength",
              [](bool past) {
                  const QByteArray open = "<!DOCTYPE p [<!--", close = "-->]>";
                  // The blanks inside the comment bring the declaration, from "<!DOCTYPE" through
                  // "]>", to exactly kMaxXmlDoctypeLength.
                  const int filler = kMaxXmlDoctypeLength - open.size() - close.size() + past;
                  return open + QByteArray(filler, ' ') + close + "<p/>";
              },
              false},
        Bound{"parameterEntities",
              [](bool past) {
                  // One reference is accepted and a second refused. The entity is empty, so it is
                  // the number of references that decides and not the size of what they expand to.
                  return WithDoctype("<!ENTITY % e \"\">" + QByteArray("%e;").repeated(1 + past));
              },
              false},
        // In UTF-16 the bytes of a character may look like a quote: U+2200
        // is 00 22, so a scan of the bytes would miss every attribute after.
        Bound{"utf16",
              [](bool past) {
                  // The three bytes E2 88 80 are U+2200 in UTF-8. It is the value of every
                  // attribute, so the right count depends on decoding the text before looking for
                  // quotes.
                  QStringEncoder utf16(QStringConverter::Utf16LE);
                  return QByteArray(utf16(
                      QString::fromUtf8(Attributes(kMaxXmlAttributes + past, "\xe2\x88\x80"))));
              }},
        // A declared encoding decodes the rest: in EBCDIC "=" is not 3D.
        Bound{"declaredEncoding",
              [](bool past) {
                  // The declaration stays in ASCII so that the encoding can be found, and what
                  // follows it is EBCDIC. Qt knows this encoding by name just where its converters
                  // support it, which the check below reports. The declaration is the first node,
                  // so the name within is not applied.
                  QStringEncoder ebcdic("IBM037");
                  EXPECT_TRUE(ebcdic.isValid());
                  return "<?xml version=\"1.0\" encoding=\"IBM037\"?>" +
                         QByteArray(
                             ebcdic(QString::fromLatin1(Attributes(kMaxXmlAttributes + past))));
              },
              false}),
    [](const testing::TestParamInfo<Bound>& info) { return std::string(info.param.what); });

// ---- Pattern files on disk --------------------------------------------

class PatternFileAt : public support::TemporaryFolder {
  protected:
    QString Write(const QByteArray& bytes) {
        // The base class has to be named: this Write hides the one it calls, and a plain call with
        // two arguments would not compile.
        return TemporaryFolder::Write(QStringLiteral("p.qmp"), bytes);
    }
};

TEST_F(PatternFileAt, ReadsAsItsBytesRead) {
    // One fixture that applies its members, one that ends in an error and one that changes
    // nothing, so each kind of result is compared with the read from bytes.
    for (const char* fixture : {"roses.qmp", "palette-words.qmp", "roses-declared.qmp"}) {
        const PatternFileRead read = ReadPatternFileAt(Write(Fixture(fixture)), Before());
        const PatternFileRead expected = ReadPatternFile(Fixture(fixture), Before());
        EXPECT_EQ(read.Result, expected.Result) << fixture;
        EXPECT_EQ(read.Pattern, expected.Pattern) << fixture;
        EXPECT_EQ(ErrorNumberOf(read), ErrorNumberOf(expected)) << fixture;
    }
    // A missing file is reported as not valid, unlike a path that exists but cannot be read, which
    // gives Outcome::Unreadable.
    EXPECT_EQ(ReadPatternFileAt(m_dir.filePath(QStringLiteral("none.qmp")), Before()).Result,
              Outcome::NotValidQmp);
}

// A file that cannot be read is a result, as a refused one is: its error,
// and the pattern passed in.
TEST_F(PatternFileAt, UnreadableFileGivesItsError) {
    // The path is the temporary folder itself, which exists but cannot be read as a file.
    const PatternFileRead read = ReadPatternFileAt(m_dir.path(), Before());
    EXPECT_EQ(read.Result, Outcome::Unreadable);
    EXPECT_EQ(ErrorNumberOf(read), core::kErrPathFileAccess);
    EXPECT_EQ(read.Pattern, Before());
}

// The longest record a file over the XML form's limit can hold: every text
// at its longest, the palette in its last two bytes.
TEST_F(PatternFileAt, LargeFileGivesItsLongestRecordWhole) {
    // FFFF is the largest length its two-byte field can hold.
    const QByteArray longest(0xFFFF, 'e');
    QByteArray bytes =
        BinaryPattern(QByteArray(1024, '5'), longest, 9, std::vector<QByteArray>(6, longest));
    // 1024 + 7 × (2 + 65535) + 2 = 459785 bytes: the codes, the name and six extras with their
    // lengths, and the palette.
    ASSERT_EQ(bytes.size(), patterns::kMaxBinaryRecordBytes);
    // The filler makes the file one byte too long for the limit. A palette read from it would be
    // FFFF and refused, so the 9 below shows that the record's last two bytes were reached and the
    // rest ignored.
    bytes.resize(core::kMaxBinaryFileBytes + 1, '\xff');
    const PatternFileRead read = ReadPatternFileAt(Write(bytes), Before());
    ASSERT_EQ(read.Result, Outcome::Read);
    EXPECT_EQ(read.Pattern.Palette, 9);
    EXPECT_EQ(read.Pattern.Name.size(), 0xFFFF);
    EXPECT_EQ(read.Pattern.Extras(6).size(), 0xFFFF);
}

} // namespace
