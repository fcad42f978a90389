// A pattern as clipboard text: what is written, and which texts read back.
#include <gtest/gtest.h>

#include <QStringList>

#include "patterns/pattern_text.h"

namespace {

using patterns::PatternText;
using patterns::ReadPatternText;

// Each row different: row r is code (r mod 15) + 1 throughout, but for its
// last cell, which is 'F'.
QString Codes() {
    static const char codes[] = "123456789ABCDEF";
    QString image;
    // Rows 0 to 14 run from '1' to 'F' and row 15 starts again at '1'. The differing last cell
    // shows up a row that is reversed, or an image read by columns.
    for (int r = 0; r < 32; ++r)
        image += QString(31, QLatin1Char(codes[r % 15])) + QLatin1Char('F');
    return image;
}

TEST(PatternText, Is32LinesOf32CodesThenThePalette) {
    const QString text = PatternText(Codes(), 12);
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 34); // the text ends with a line end
    EXPECT_EQ(lines[0], QStringLiteral("1111111111111111111111111111111F"));
    // Row 31 has code index 31 mod 15 = 1, which is '2'.
    EXPECT_EQ(lines[31], QString(31, QLatin1Char('2')) + QLatin1Char('F'));
    EXPECT_EQ(lines[32], QStringLiteral("palette 12"));
    EXPECT_EQ(lines[33], QString());

    const auto read = ReadPatternText(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Image, Codes());
    EXPECT_EQ(read->Palette, 12);
}

TEST(PatternText, ReadsWhatEditorsAndMailMakeOfIt) {
    QString crlf = PatternText(Codes(), 3);
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QString indented = PatternText(Codes(), 3);
    // Every line gains two trailing spaces and the next a leading tab. The tab after the last line
    // end stands alone, so a line of blanks after the palette must be ignored.
    indented.replace(QLatin1Char('\n'), QStringLiteral("  \n\t"));
    const QString rows[] = {
        crlf,
        indented,
        QStringLiteral("\n\n") + PatternText(Codes(), 3) + QStringLiteral("\n\n"),
        PatternText(Codes(), 3).replace(QStringLiteral("palette 3"), QStringLiteral("PALETTE   3")),
        PatternText(Codes(), 3).chopped(1), // no last line end
    };
    for (const QString& text : rows) {
        const auto read = ReadPatternText(text);
        ASSERT_TRUE(read) << text.toStdString();
        EXPECT_EQ(read->Image, Codes());
        EXPECT_EQ(read->Palette, 3);
    }
}

TEST(PatternText, AnythingElseIsNoPattern) {
    const QString good = PatternText(Codes(), 3);
    QString lowerCase = good;
    // A line takes 33 characters with its end, so index 40 is cell 7 of the second row.
    lowerCase[40] = QLatin1Char('a');
    QString zero = good;
    zero[0] = QLatin1Char('0');
    QString shortLine = good;
    shortLine.remove(0, 1);
    QString longLine = good;
    longLine.insert(0, QLatin1Char('1'));
    QString spaceInside = good;
    // Replaces a code and keeps the line at 32 characters, so the space itself has to be refused,
    // not the length.
    spaceInside[5] = QLatin1Char(' ');
    // The rows for palettes 0 and 17 rely on PatternText writing the number it is given without
    // checking it. Sections 0 to 31 are the 32 rows without the palette line; from section 1 on,
    // the first row is missing. The good text is copied before replace, which changes the string
    // it is called on.
    const struct {
        const char* what;
        QString text;
    } rows[] = {
        {"a lower-case code", lowerCase},
        {"a code 0", zero},
        {"a line too short", shortLine},
        {"a line too long", longLine},
        {"a space in a row", spaceInside},
        {"palette 0", PatternText(Codes(), 0)},
        {"palette 17", PatternText(Codes(), 17)},
        {"palette words",
         QString(good).replace(QStringLiteral("palette 3"), QStringLiteral("palette three"))},
        {"no palette line", good.section(QLatin1Char('\n'), 0, 31)},
        {"31 rows", good.section(QLatin1Char('\n'), 1)},
        {"more after it", good + QStringLiteral("more\n")},
        {"empty", QString()},
        {"plain words", QStringLiteral("Roses are red")},
    };
    for (const auto& row : rows) EXPECT_FALSE(ReadPatternText(row.text)) << row.what;
}

} // namespace
