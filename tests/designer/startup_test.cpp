// Start-up: the globals it sets, palettes.dat in its several states, and the
// library missing at the first drawing; and the end of the program.
#include <QFileInfo>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "designer/state/modGlobals.h"
#include "palettes/palettes.h"
#include "platform/forms/runtime.h"
#include "tests/support/main_window_fixture.h"

namespace {

using modGlobals::CurPattern;
using modGlobals::Palettes;
using testing::HasSubstr;

TEST_F(MainWindow, StartUpSetsTheBlankPatternAndShowsPaletteOne) {
    frmMain& form = StartUp();
    EXPECT_EQ(modGlobals::TwipsPerPixelX, 15);
    EXPECT_EQ(modGlobals::TwipsPerPixelY, 15);
    // 1024 codes fill the 32 by 32 pattern. F is code 15, so each preview pixel below must show
    // colour 15 of palette 1.
    EXPECT_EQ(CurPattern.Image.Value(), QString(1024, QLatin1Char('F')));
    EXPECT_EQ(CurPattern.Palette, 1);
    EXPECT_TRUE(CurPattern.Name.isEmpty());
    for (const QString& extra : CurPattern.Extras) EXPECT_TRUE(extra.isEmpty());
    EXPECT_TRUE(form.txtName.Text().isEmpty());

    const QImage shown = Grab();
    for (int i = 0; i <= 14; ++i)
        EXPECT_EQ(form.shpPalette(i).FillColor(), palettes::PaletteColour(1, i + 1));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(At(shown, kPreviewAt.x() + x, kPreviewAt.y() + y),
                      palettes::PaletteColour(1, 15));
    EXPECT_EQ(At(shown, kGridAt.x() + 5, kGridAt.y() + 5), palettes::PaletteColour(1, 15));
}

// The palettes.dat a case starts with, and what it must read as.
struct PalettesCase {
    const char* name;
    // Empty optional means that there is no file at all, which differs from a file of no bytes.
    std::optional<QByteArray> file;
    QByteArray readAs; // the first 4832 bytes, zero beyond the file's end
};

void PrintTo(const PalettesCase& c, std::ostream* os) {
    *os << c.name;
}

QByteArray ZeroTo4832(QByteArray bytes) {
    // Truncating leaves a shorter array alone, and it keeps the padding count from going negative.
    // Four bytes, for example, gain 4828 zeros.
    bytes.truncate(4832);
    return bytes + QByteArray(4832 - bytes.size(), '\0');
}

std::vector<PalettesCase> PalettesCases() {
    const QByteArray built = BuiltPalettesFile();
    QByteArray oneColour(4832, '\0');
    // The length is given because the last byte is zero: taken as a C string the literal would be
    // three bytes long, and replacing four bytes with three would shorten the array.
    oneColour.replace(2, 4, QByteArray("\x11\x22\x33\x00", 4));
    // One palette takes 302 bytes and 16 of them make 4832. The cut at 4 bytes leaves the two
    // leading bytes and the first two of colour 1, so its remaining bytes must read as zero.
    return {
        {"Complete", built, built},
        {"Missing", std::nullopt, QByteArray(4832, '\0')},
        {"OnlyPaletteOne", built.left(302), ZeroTo4832(built.left(302))},
        {"CutInsideAColour", built.left(4), ZeroTo4832(built.left(4))},
        {"Longer", built + QByteArray(1000, '\xFF'), built},
        {"BytesAreRedGreenBlueZero", oneColour, oneColour},
    };
}

class PalettesFile : public MainWindow, public testing::WithParamInterface<PalettesCase> {};

TEST_P(PalettesFile, FillsTheSwatchTableFromItsFirstBytes) {
    ASSERT_EQ(BuiltPalettesFile().size(), 4832);
    // Has to come before StartUp, which is when the table is filled.
    WritePalettes(GetParam().file);
    frmMain& form = StartUp();

    const QByteArray& bytes = GetParam().readAs;
    for (int p = 1; p <= 16; ++p)
        for (int k = 1; k <= 15; ++k) {
            // Each palette is a 302-byte record whose colours start at offset 2, four bytes apart.
            // Palette 2, colour 3 is at 302 + 2 + 8 = 312.
            const int at = 302 * (p - 1) + 2 + 4 * (k - 1);
            // The first byte is the lowest, so 11 22 33 00 gives 0x00332211. The casts to uint8_t
            // keep bytes above 0x7F from being sign-extended, and the cast to COLORREF keeps the
            // shift by 24 out of a signed int's sign bit.
            const COLORREF expected =
                static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
                static_cast<uint8_t>(bytes[at + 2]) << 16 |
                static_cast<COLORREF>(static_cast<uint8_t>(bytes[at + 3])) << 24;
            ASSERT_EQ(Palettes(p).Colours(k), expected) << "palette " << p << " colour " << k;
        }
    // The swatches show palette 1 of the table, black where the file ends.
    const QImage shown = Grab();
    for (int i = 0; i <= 14; ++i) {
        EXPECT_EQ(form.shpPalette(i).FillColor(), Palettes(1).Colours(i + 1));
        // Samples a point inside each swatch, one every 22 pixels downwards. The mask drops the
        // fourth byte, so the pixel is compared by red, green and blue alone.
        EXPECT_EQ(At(shown, 460 + 25, 48 + 22 * i + 10), Palettes(1).Colours(i + 1) & 0xFFFFFF)
            << i;
    }
    // A missing file is left behind, empty.
    const QFileInfo file(folder.filePath(QStringLiteral("palettes.dat")));
    EXPECT_TRUE(file.exists());
    // An existing file keeps its length, even when it was too short or too long.
    EXPECT_EQ(file.size(), GetParam().file ? GetParam().file->size() : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PalettesFile, testing::ValuesIn(PalettesCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindow, SwatchColourOneOfPaletteOneIsTheBytesAtOffsetTwo) {
    QByteArray bytes(302, '\0');
    bytes.replace(2, 4, QByteArray("\x11\x22\x33\x00", 4));
    WritePalettes(bytes);
    frmMain& form = StartUp();
    EXPECT_EQ(form.shpPalette(0).FillColor(), 0x00332211u);
}

// In a death test's process: message boxes go to stderr.
void PrintMessageBoxes() {
    // The square brackets mark where a box's text starts and ends, so a test can match a whole
    // message or check that no box appeared.
    forms::SetMessageBoxScript(
        [](const QString& prompt) { std::fprintf(stderr, "[%s]\n", qPrintable(prompt)); });
}

using MainWindowDeathTest = MainWindow;

// GoogleTest runs suites whose names end in DeathTest ahead of the others, which is why these
// tests use an alias of the fixture.
TEST_F(MainWindowDeathTest, MissingLibraryAtStartUpIsReportedAndEndsTheProgram) {
    QFile::remove(folder.filePath(QStringLiteral("libquiltmark.so")));
    // The block runs in a child process, so the box script is set there. Dispatch turns the error
    // into a message box and exit code 1.
    EXPECT_EXIT(
        {
            PrintMessageBoxes();
            forms::Dispatch([this] { StartUp(); });
        },
        testing::ExitedWithCode(1),
        HasSubstr("[Run-time error '53':\n\nFile not found: libquiltmark.so]"));
}

TEST_F(MainWindowDeathTest, LibraryWithoutDrawImageAtStartUpIsReportedAndEndsTheProgram) {
    // This library does load but lacks the entry point, so the error is 453 and not the 53 of a
    // missing file.
    LinkLibrary(QStringLiteral(FAKE_QUILTMARK_DIR "/libquiltmark.so"));
    EXPECT_EXIT(
        {
            PrintMessageBoxes();
            forms::Dispatch([this] { StartUp(); });
        },
        testing::ExitedWithCode(1),
        HasSubstr("[Run-time error '453':\n\nCan't find DLL entry point DrawImage in "
                  "libquiltmark.so]"));
}

TEST_F(MainWindowDeathTest, CloseButtonEndsTheProgramAtOnce) {
    EXPECT_EXIT(
        {
            PrintMessageBoxes();
            StartUp();
            ClickAt({16, 16});
            std::fprintf(stderr, "still running\n");
            std::exit(3);
        },
        testing::ExitedWithCode(0), testing::Not(HasSubstr("[")));
}

TEST_F(MainWindowDeathTest, CloseKeyDoesWhatTheCloseButtonDoes) {
    // The empty pattern matches any output, so the exit code alone decides: 0 from the close, 3 if
    // close returned.
    EXPECT_EXIT(
        {
            StartUp().close();
            std::exit(3);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
