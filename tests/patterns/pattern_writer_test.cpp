// The pattern file writer: both forms read back by the designer's reader to
// the pattern written.
#include <gtest/gtest.h>

#include "patterns/pattern_reader.h"
#include "patterns/pattern_writer.h"

namespace {

using patterns::PatternForm;
using patterns::PatternRecord;

// Every code once in each row, from another start.
QString Codes() {
    static const char codes[] = "123456789ABCDEF";
    QString image;
    // Row r starts at code index 3r mod 15, so row 1 starts with '4' and the starts repeat after
    // five rows. Neighbouring rows differ, which exposes a shift by a whole row.
    for (int i = 0; i < 1024; ++i) image += QLatin1Char(codes[(i % 32 + 3 * (i / 32)) % 15]);
    return image;
}

PatternRecord Pattern(const QString& name, int16_t palette) {
    PatternRecord pattern;
    pattern.Image = Codes();
    pattern.Name = name;
    pattern.Palette = palette;
    return pattern;
}

// A pattern to read over, so that a member the file does not set shows.
PatternRecord Other() {
    PatternRecord other;
    other.Image = QString(1024, QLatin1Char('7'));
    other.Name = QStringLiteral("other");
    other.Palette = 9;
    return other;
}

struct RoundTrip {
    const char* title;
    QString name;
    int16_t palette;
    friend void PrintTo(const RoundTrip& r, std::ostream* out) { *out << r.title; }
};

// Each name is written in both forms, so six rows make twelve tests.
class WriterRoundTrip : public testing::TestWithParam<std::tuple<RoundTrip, PatternForm>> {};

TEST_P(WriterRoundTrip, ReadsBackToThePatternWritten) {
    const auto& [row, form] = GetParam();
    const PatternRecord pattern = Pattern(row.name, row.palette);
    const patterns::PatternBytes file = patterns::WritePattern(pattern, form);
    // Each of these names can be held in full by either form, so a warning would mean that a
    // character was needlessly replaced or cut.
    EXPECT_TRUE(file.warning.isEmpty()) << file.warning.toStdString();
    const patterns::PatternFileRead read = patterns::ReadPatternFile(file.bytes, Other());
    ASSERT_EQ(read.Result, patterns::PatternFileRead::Outcome::Read)
        << (read.Error ? qPrintable(read.Error->Description()) : "");
    EXPECT_EQ(read.Pattern.Image.Value(), pattern.Image.Value());
    EXPECT_EQ(read.Pattern.Name, pattern.Name);
    EXPECT_EQ(read.Pattern.Palette, pattern.Palette);
    // The reader tells which form it took the bytes as.
    EXPECT_EQ(read.Form, form);
}

// "]]>" would close a CDATA section early, and a raw CR LF would come back from an XML parser as
// LF alone. The blank and empty names check that text without visible characters still replaces
// "other". The 300-character name needs both bytes of its count: 300 is 0x012C, stored as 2C 01.
INSTANTIATE_TEST_SUITE_P(
    Names, WriterRoundTrip,
    testing::Combine(
        testing::Values(RoundTrip{"markup", QStringLiteral("Rose & <Thorn> \"quoted\" ]]>"), 1},
                        RoundTrip{"windows_1252", QStringLiteral("Café Ça œuvre – 5 €"), 16},
                        RoundTrip{"empty", QString(), 1},
                        RoundTrip{"blank", QStringLiteral("   "), 16},
                        RoundTrip{"spaced", QStringLiteral(" a\tb\r\nc "), 5},
                        RoundTrip{"long", QString(300, QLatin1Char('x')), 16}),
        testing::Values(PatternForm::Binary, PatternForm::Xml)),
    [](const auto& info) {
        // The form is part of the test name because each title occurs twice and names must be
        // unique.
        return std::string(std::get<0>(info.param).title) +
               (std::get<1>(info.param) == PatternForm::Xml ? "_xml" : "_binary");
    });

TEST(Writer, BinaryIsTheRecordAndNothingAfterIt) {
    const PatternRecord pattern = Pattern(QStringLiteral("Café"), 16);
    const QByteArray bytes = patterns::WritePattern(pattern, PatternForm::Binary).bytes;
    // 1024 codes, the name's count and 4 bytes, six empty extras, the palette.
    ASSERT_EQ(bytes.size(), 1024 + 2 + 4 + 6 * 2 + 2);
    EXPECT_EQ(bytes.left(1024), Codes().toLatin1());
    // The literal is split because C, a and f are hexadecimal digits: written together, "\x00Caf"
    // would be read as one long escape. The length is given since the count contains a zero byte.
    EXPECT_EQ(bytes.mid(1024, 6), QByteArray("\x04\x00"
                                             "Caf\xe9",
                                             6));
    // Six zero counts, one for each extra that the pattern leaves empty.
    EXPECT_EQ(bytes.mid(1030, 12), QByteArray(12, '\0'));
    EXPECT_EQ(bytes.right(2), QByteArray("\x10\x00", 2));
}

// The reader looks only at the children of the first node, so an XML declaration or comment in
// front would hide the whole pattern from it.
TEST(Writer, XmlHasNothingBeforeItsRootElement) {
    const QByteArray bytes =
        patterns::WritePattern(Pattern(QStringLiteral("x"), 3), PatternForm::Xml).bytes;
    EXPECT_TRUE(bytes.startsWith("<pattern><name>x</name><palette>3</palette><image>"))
        << bytes.left(80).toStdString();
}

// A name the file cannot hold as it is: what is written of it, with a
// warning, and what reads back.
struct NameCase {
    const char* title;
    PatternForm form;
    QString name;
    bool warned;
    QString readBack;
    friend void PrintTo(const NameCase& n, std::ostream* out) { *out << n.title; }
};

class WriterName : public testing::TestWithParam<NameCase> {};

TEST_P(WriterName, ReadsBackAsTheFileHoldsIt) {
    const NameCase& n = GetParam();
    const patterns::PatternBytes file = patterns::WritePattern(Pattern(n.name, 4), n.form);
    EXPECT_EQ(!file.warning.isEmpty(), n.warned);
    const patterns::PatternFileRead read = patterns::ReadPatternFile(file.bytes, Other());
    EXPECT_EQ(read.Pattern.Name, n.readBack);
    EXPECT_EQ(read.Pattern.Palette, 4);
}

INSTANTIATE_TEST_SUITE_P(Names, WriterName,
                         testing::Values(
                             // A character that Windows-1252 lacks becomes a question mark.
                             NameCase{"binary_lacking_character", PatternForm::Binary,
                                      QStringLiteral("雪 Snow"), true, QStringLiteral("? Snow")},
                             // XML keeps any Unicode name, but not control characters.
                             NameCase{"xml_unicode", PatternForm::Xml, QStringLiteral("雪 😀"),
                                      false, QStringLiteral("雪 😀")},
                             NameCase{"xml_control_character", PatternForm::Xml,
                                      QStringLiteral("a\x01z"), true, QStringLiteral("a?z")},
                             // A binary name beyond its count is cut.
                             NameCase{"binary_beyond_count", PatternForm::Binary,
                                      QString(70000, QLatin1Char('n')), true,
                                      QString(65535, QLatin1Char('n'))}),
                         [](const auto& info) { return std::string(info.param.title); });

} // namespace
