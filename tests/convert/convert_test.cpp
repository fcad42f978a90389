// The converter's pieces without its program: the command line, the folder
// search, the decode reduction, the colours it draws, and safe writing.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "convert/batch.h"
#include "convert/budget.h"
#include "convert/command_line.h"
#include "convert/conversion.h"
#include "convert/drawing.h"
#include "convert/interrupt.h"
#include "convert/output_file.h"
#include "palettes/palettes.h"
#include "patterns/fitting.h"
#include "platform/core/ansi.h"
#include "platform/core/declared_function.h"
#include "platform/core/program_folder.h"
#include "platform/core/runtime_error.h"
#include "platform/pictures/picture.h"
#include "tests/support/pictures.h"

namespace {

using convert::Command;

// Checks the converter's parts by calling them inside the test process: the parsing of arguments,
// the folder search, the reduced decode, the conversion of a picture, the sharing of memory and
// the writing of files. Many tests reach one result by two ways and compare them exactly, such as
// a picture converted with a fresh surface and with a used one. The program folder and the
// interrupt are state of the whole process, so the code that sets one puts it back. Parse adds a
// program name in front, as ParseCommandLine expects the list a program receives.
Command Parse(const QStringList& arguments) {
    return convert::ParseCommandLine(QStringList{QStringLiteral("quiltmark-convert")} + arguments);
}

struct BadUsage {
    // Forms the end of the test's name, so it has to be unique within the table and hold just
    // letters, digits and underscores.
    const char* title;
    QStringList arguments;
    // Picked up by GoogleTest through the argument's type, so that a failing row is reported by
    // its title and not as raw bytes.
    friend void PrintTo(const BadUsage& b, std::ostream* out) { *out << b.title; }
};

class CommandLineUsage : public testing::TestWithParam<BadUsage> {};

TEST_P(CommandLineUsage, IsRefusedWithAReason) {
    const Command command = Parse(GetParam().arguments);
    // A refusal is an ordinary result with its own kind, not an exception, so the reason can be
    // read from the same Command.
    EXPECT_EQ(command.kind, Command::Kind::Usage);
    EXPECT_FALSE(command.text.isEmpty());
}

// The rows cover unknown words, values just outside a range, such as palettes 0 and 17, and
// options that contradict each other. Standard output can carry one file, so rows that send a
// pattern to - and ask for a preview, sheet, chart or a second output there are refused. The last
// two rows show that a picture's ending is recognised in capitals too.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineUsage,
    testing::Values(
        BadUsage{"no_pictures", {}}, BadUsage{"unknown_option", {"--colours", "a.jpg"}},
        BadUsage{"fitting", {"--fit", "tiled", "a.jpg"}},
        BadUsage{"palette_0", {"--palette", "0", "a.jpg"}},
        BadUsage{"palette_17", {"--palette", "17", "a.jpg"}},
        BadUsage{"match", {"--match", "nearest", "a.jpg"}},
        BadUsage{"dither", {"--dither", "random", "a.jpg"}},
        BadUsage{"library_dithered", {"--match", "library", "--dither", "ordered", "a.jpg"}},
        BadUsage{"form", {"--form", "json", "a.jpg"}},
        BadUsage{"report_ending", {"--report", "r.txt", "a.jpg"}},
        BadUsage{"jobs_0", {"-j", "0", "a.jpg"}},
        BadUsage{"render_without_output", {"--render", "p.qmp"}},
        BadUsage{"render_with_pictures", {"--render", "p.qmp", "-o", "p.png", "a.jpg"}},
        BadUsage{"scale_without_render", {"--scale", "2", "a.jpg"}},
        BadUsage{"scale_past_the_largest_picture",
                 {"--render", "p.qmp", "-o", "p.png", "--scale", "257"}},
        BadUsage{"thumbnail_too_small", {"--thumbnail", "31", "p.qmp", "p.png"}},
        BadUsage{"thumbnail_one_file", {"--thumbnail", "128", "p.qmp"}},
        BadUsage{"render_ending", {"--render", "p.qmp", "-o", "p.tga"}},
        BadUsage{"force_and_skip", {"--force", "--skip-existing", "a.jpg"}},
        BadUsage{"named_output_two_pictures", {"a.jpg", "b.jpg", "-o", "x.qmp"}},
        BadUsage{"standard_input_without_name", {"-"}},
        BadUsage{"standard_input_into_folder", {"-", "-o", "out"}},
        BadUsage{"standard_input_and_more", {"-", "a.jpg", "-o", "x.qmp"}},
        BadUsage{"batch_to_standard_output", {"a.jpg", "b.jpg", "-o", "-"}},
        BadUsage{"pattern_and_report_to_standard_output", {"a.jpg", "-o", "-", "--report", "-"}},
        BadUsage{"preview_beside_standard_output", {"a.jpg", "-o", "-", "--preview"}},
        BadUsage{"sheet_beside_standard_output", {"-", "-o", "-", "--sheet"}},
        BadUsage{"charts_beside_standard_output", {"a.jpg", "-o", "-", "--charts"}},
        BadUsage{"output_named_as_a_picture", {"a.jpg", "-o", "one.png"}},
        BadUsage{"output_named_as_a_picture_in_capitals", {"a.jpg", "-o", "x.JPEG"}}),
    [](const auto& info) { return std::string(info.param.title); });

// An option that does nothing in the use given is refused, naming it (all
// of them, where several are given); -q, -j and --force go with every use.
struct Beside {
    // Serves as the test's name, under the same limits as the title of BadUsage.
    const char* title;
    QStringList arguments;
    const char* message; // empty: taken
    friend void PrintTo(const Beside& b, std::ostream* out) { *out << b.title; }
};

class OptionsBesideAUse : public testing::TestWithParam<Beside> {};

// Splits on the message: an empty one asks for acceptance, any other for a refusal in exactly
// those words.
TEST_P(OptionsBesideAUse, AreRefusedByName) {
    const Beside& row = GetParam();
    const Command command = Parse(row.arguments);
    if (*row.message == 0) {
        // Tests for anything but Usage, because the accepted rows belong to four different uses
        // with a kind each.
        EXPECT_NE(command.kind, Command::Kind::Usage) << command.text.toStdString();
        return;
    }
    // Stops here if the row was accepted; the text would then have nothing to do with the message.
    ASSERT_EQ(command.kind, Command::Kind::Usage);
    EXPECT_EQ(command.text, QLatin1String(row.message));
}

// The order of names in a message is the program's: the first row gives --report first, yet the
// text starts with --preview. A lone option also gets a hint of the use it belongs to, which the
// message for several leaves out.
INSTANTIATE_TEST_SUITE_P(
    Uses, OptionsBesideAUse,
    testing::Values(
        Beside{"render_with_batch_outputs",
               {"--render", "p.qmp", "-o", "r.png", "--report", "r.csv", "--sheet", "--preview"},
               "--preview, --sheet and --report do not go with --render"},
        Beside{"render_with_a_fitting",
               {"--render", "p.qmp", "-o", "r.png", "--fit", "fill"},
               "--fit does not go with --render; it goes with pictures to convert"},
        Beside{"chart_with_scale",
               {"--chart", "p.qmp", "-o", "c.pdf", "--scale", "2"},
               "--scale does not go with --chart; it goes with --render"},
        Beside{"thumbnail_with_output",
               {"--thumbnail", "64", "p.qmp", "t.png", "-o", "x"},
               "-o does not go with --thumbnail; it goes with pictures to convert, --render or "
               "--chart"},
        Beside{"pictures_with_scale",
               {"a.jpg", "--scale", "2"},
               "--scale does not go with pictures to convert; it goes with --render"},
        Beside{
            "everywhere_render", {"--render", "p.qmp", "-o", "r.png", "-q", "--force", "-j2"}, ""},
        Beside{"everywhere_chart", {"--chart", "p.qmp", "-o", "c.pdf", "-q", "--force", "-j2"}, ""},
        Beside{"everywhere_thumbnail",
               {"--thumbnail", "64", "p.qmp", "t.png", "-q", "--force", "-j2"},
               ""},
        Beside{"everywhere_pictures", {"a.jpg", "-q", "--force", "-j2"}, ""}),
    [](const auto& info) { return std::string(info.param.title); });

// --help shows the same table: each use with the options that go with it.
TEST(CommandLine, HelpListsTheOptionsOfEachUse) {
    const QString help = Parse({QStringLiteral("--help")}).text;
    // Allows any number of spaces between the columns but ties the end of the line, so an
    // additional option for --render is noticed.
    EXPECT_TRUE(help.contains(QRegularExpression(QStringLiteral("\\n  --render +-o --scale\\n"))))
        << help.toStdString();
    EXPECT_TRUE(help.contains(QRegularExpression(QStringLiteral("\\n  --thumbnail +no other\\n"))))
        << help.toStdString();
}

// Each option's words come from one table: the message that refuses a word
// lists the table's names, aliases left out, and its help line marks the
// default.
struct Words {
    // Includes the dashes; the name generator at the end of the table skips them.
    const char* option;
    const char* refusal;
    const char* help;
};

class CommandLineWords : public testing::TestWithParam<Words> {};

TEST_P(CommandLineWords, AreListedInTheRefusalAndTheHelp) {
    const Words& row = GetParam();
    // None of the four options knows the word tiled, so it draws the refusal from each of them.
    const Command refused = Parse({QLatin1String(row.option), QStringLiteral("tiled"), "a.jpg"});
    ASSERT_EQ(refused.kind, Command::Kind::Usage);
    EXPECT_EQ(refused.text, QLatin1String(row.refusal));
    const Command help = Parse({QStringLiteral("--help")});
    // Matches the spaces after the placeholder too, so the help's column must stay where it is.
    EXPECT_TRUE(help.text.contains(QLatin1String(row.help))) << help.text.toStdString();
}

// Names may not hold dashes, so option + 2 starts behind them: --dither gives dither.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineWords,
    testing::Values(Words{"--fit", "--fit takes centred, stretched, aspect or fill",
                          "<HOW>            centred, stretched, aspect or fill (default): the"},
                    Words{"--match", "--match takes perceptual or library",
                          "<HOW>          perceptual (default): averaged"},
                    Words{"--dither", "--dither takes none, floyd-steinberg, ordered or refined",
                          "<HOW>         none (default), floyd-steinberg, ordered or refined;"},
                    Words{"--form", "--form takes binary or xml",
                          "<FORM>          The pattern file's form: binary (default) or xml.\n"}),
    [](const auto& info) { return std::string(info.param.option + 2); });

TEST(CommandLine, AnAliasIsTakenButTheFirstWordOfItsValueIsPrinted) {
    using patterns::Fitting;
    // The two spellings are one value; going back from the value to a word gives the first of
    // them, as checked below.
    for (const char* word : {"centred", "centered"}) {
        const Command command = Parse({QStringLiteral("--fit"), QLatin1String(word), "a.jpg"});
        EXPECT_EQ(command.settings.fitting, Fitting::Centred) << word;
    }
    EXPECT_EQ(convert::ChoiceName(convert::kFittings, Fitting::Centred), QStringLiteral("centred"));
    // The same word with a capital is refused, so the comparison respects case.
    EXPECT_EQ(Parse({"--fit", "Centred", "a.jpg"}).kind, Command::Kind::Usage);
    EXPECT_EQ(Parse({"--dither", "floyd-steinberg", "a.jpg"}).settings.dither,
              convert::Dither::FloydSteinberg);
}

TEST(CommandLine, TakesGnuStyleOptionsAndDefaults) {
    const Command defaults = Parse({QStringLiteral("a.jpg")});
    ASSERT_EQ(defaults.kind, Command::Kind::Convert);
    EXPECT_EQ(defaults.settings.fitting, patterns::Fitting::Filled);
    // Stands for no palette asked for; a typed 0 is refused, so the two cannot be confused.
    EXPECT_EQ(defaults.settings.palette, 0);
    EXPECT_EQ(defaults.settings.match, convert::Match::Perceptual);
    EXPECT_EQ(defaults.settings.dither, convert::Dither::None);
    EXPECT_EQ(defaults.settings.form, patterns::PatternForm::Binary);

    // Uses the short options joined (-rq), a value attached (-j3), a value after an equals sign
    // and values as separate arguments, so that one command proves each of these forms.
    const Command set = Parse({"-rq",       "-j3",    "-o",        "out",       "--fit=centred",
                               "--palette", "16",     "--match",   "library",   "--form",
                               "xml",       "--name", "Rose & Co", "--preview", "--sheet",
                               "--report",  "r.CSV",  "--force",   "a.jpg",     "pics"});
    ASSERT_EQ(set.kind, Command::Kind::Convert) << set.text.toStdString();
    EXPECT_TRUE(set.settings.recursive);
    EXPECT_TRUE(set.settings.quiet);
    EXPECT_EQ(set.settings.jobs, 3);
    // Without a .qmp ending the value of -o is a folder.
    EXPECT_EQ(set.settings.outputFolder, QStringLiteral("out"));
    EXPECT_EQ(set.settings.fitting, patterns::Fitting::Centred);
    EXPECT_EQ(set.settings.palette, 16);
    EXPECT_EQ(set.settings.match, convert::Match::Library);
    EXPECT_EQ(set.settings.form, patterns::PatternForm::Xml);
    EXPECT_EQ(set.settings.name, QStringLiteral("Rose & Co"));
    EXPECT_TRUE(set.settings.preview && set.settings.sheet);
    EXPECT_EQ(set.settings.existing, convert::ExistingOutputs::Replaced);
    EXPECT_EQ(set.settings.report, QStringLiteral("r.CSV"));
    EXPECT_EQ(set.inputs, (QStringList{"a.jpg", "pics"}));

    // After the size come the pattern and the picture, told apart by nothing but their position.
    const Command thumbnail = Parse({"--thumbnail", "256", "p.qmp", "p.png"});
    ASSERT_EQ(thumbnail.kind, Command::Kind::Thumbnail);
    EXPECT_EQ(thumbnail.thumbnailSize, 256);
    EXPECT_EQ(thumbnail.thumbnailInput, QStringLiteral("p.qmp"));
    EXPECT_EQ(thumbnail.thumbnailOutput, QStringLiteral("p.png"));
    // A size past the largest thumbnail asks for the largest.
    const Command huge = Parse({"--thumbnail", "100000", "p.qmp", "p.png"});
    ASSERT_EQ(huge.kind, Command::Kind::Thumbnail);
    // Asks for at least 8192 and leaves the true limit open.
    EXPECT_GE(huge.thumbnailSize, 8192);

    EXPECT_EQ(Parse({"a.jpg", "--skip-existing"}).settings.existing,
              convert::ExistingOutputs::Skipped);
    // One picture: -o NAME.qmp names its pattern file; standard input needs it.
    const Command named = Parse({"a.jpg", "-o", "sub/Rose.QMP"});
    EXPECT_EQ(named.settings.outputFile, QStringLiteral("sub/Rose.QMP"));
    // The name's own folder is not split off: outputFile keeps sub/ and outputFolder stays at the
    // default.
    EXPECT_EQ(named.settings.outputFolder, QStringLiteral("."));
    EXPECT_EQ(Parse({"-", "-o", "x.qmp"}).settings.outputFile, QStringLiteral("x.qmp"));
    EXPECT_EQ(Parse({"--render", "p.qmp", "-o", "-"}).renderOutput, QStringLiteral("-"));
}

// ---- The folder search ---------------------------------------------------------

TEST(FolderSearch, TakesThePictureEndingsInAnyCaseAfterADot) {
    QTemporaryDir folder;
    // Made first because QFile creates a file but not the folder it lies in.
    QDir(folder.path()).mkdir(QStringLiteral("sub"));
    // These files are empty, so the name decides. xjpg has no dot, g.gif.txt ends in .txt and .jpe
    // is not among the endings taken, so all three must be passed over. The empty f.png is taken,
    // since nothing in it marks it as the converter's own.
    for (const char* name : {"a.BMP", "b.jpeg", "c.Jpg", "d.gif", "sub/e.bmp", "xjpg", "f.png",
                             "g.gif.txt", "h.jpe"}) {
        QFile file(folder.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
    }
    // The converter's own PNGs, whatever their names, are never its pictures.
    for (const char* name : {"d.png", "sub/mine.png"}) {
        QFile file(folder.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
        // A real marked PNG, 32 x 32 pixels at scale 1. Its name would qualify it, so the search
        // has to look inside to leave it out.
        file.write(convert::PngBytes(convert::PatternImage(QString(1024, QLatin1Char('1')), 1, 1)));
    }
    // Runs the search over the same folder with and without subfolders and gives the pictures it
    // took, in the order of the jobs.
    auto found = [&](bool recursive) {
        convert::Settings settings;
        settings.recursive = recursive;
        QStringList pictures;
        for (const convert::Job& job : convert::CollectJobs({folder.path()}, settings)) {
            EXPECT_TRUE(job.refusal.isEmpty()) << job.refusal.toStdString();
            // Relative names, because the temporary folder has a different path on each run.
            pictures << QDir(folder.path()).relativeFilePath(job.picture);
        }
        return pictures;
    };
    // Comparing lists also fixes the order, which must not depend on how the file system happens
    // to return the names.
    EXPECT_EQ(found(false), (QStringList{"a.BMP", "b.jpeg", "c.Jpg", "d.gif", "f.png"}));
    EXPECT_EQ(found(true),
              (QStringList{"a.BMP", "b.jpeg", "c.Jpg", "d.gif", "f.png", "sub/e.bmp"}));
}

TEST(FolderSearch, TellsTheConvertersOwnPngsByTheirTextChunk) {
    const QImage image = convert::PatternImage(QString(1024, QLatin1Char('1')), 1, 1);
    EXPECT_TRUE(convert::IsConverterPng(convert::PngBytes(image)));
    // The first 200 bytes are enough, so the mark lies near the start and a search need not read a
    // large file to its end.
    EXPECT_TRUE(convert::IsConverterPng(convert::EncodedBytes(image, "png").left(200)));
    QByteArray plain;
    QBuffer buffer(&plain);
    buffer.open(QIODevice::WriteOnly);
    // The same pixels saved by Qt without the converter's encoder: it is the added text that
    // identifies the file, not what the picture shows.
    ASSERT_TRUE(image.save(&buffer, "png"));
    EXPECT_FALSE(convert::IsConverterPng(plain));
    EXPECT_FALSE(convert::IsConverterPng(convert::EncodedBytes(image, "bmp")));
    // Empty input must give a plain no, as an empty or unreadable file would bring it here.
    EXPECT_FALSE(convert::IsConverterPng({}));
}

// ---- Decoding at a reduced size -------------------------------------------

struct Reduction {
    patterns::Fitting fitting;
    // The picture's width and height, and n where the picture may be decoded at 1/n of its size.
    int w, h, denominator;
};

class DecodeReduction : public testing::TestWithParam<Reduction> {};

// A decode may shrink a picture as long as each cell still gets at least two decoded pixels across
// and down.
TEST_P(DecodeReduction, LeavesTwoDecodedPixelsPerCell) {
    const Reduction& r = GetParam();
    EXPECT_EQ(convert::DecodeDenominator(r.fitting, QSize(r.w, r.h)), r.denominator)
        << r.w << "x" << r.h;
}

using patterns::Fitting;
// For example, 4000 x 3000 with its aspect kept covers 32 x 24 cells and needs 64 x 48 pixels; an
// eighth gives 500 x 375, so 8 is allowed. A picture 126 wide would have 63 pixels at half size,
// one too few, and stays whole. Centred pictures are not scaled to the cells, so they are not
// reduced. For 4000 x 40 with the aspect kept the height is 0.32 of a cell, which rounds to none
// and sets no limit.
INSTANTIATE_TEST_SUITE_P(
    Sizes, DecodeReduction,
    testing::Values(
        Reduction{Fitting::AspectKept, 4000, 3000, 8}, Reduction{Fitting::Stretched, 4000, 3000, 8},
        Reduction{Fitting::Centred, 4000, 3000, 1},
        // 32 x 24: 1/2 gives 64 x 48, just two per cell; 1/4 too few.
        Reduction{Fitting::AspectKept, 128, 96, 2}, Reduction{Fitting::AspectKept, 126, 96, 1},
        // Stretched, a narrow side sets the limit: 40 / 2 < 64.
        Reduction{Fitting::Stretched, 4000, 40, 1},
        // Aspect kept, the same narrow side rounds to no cell at all.
        Reduction{Fitting::AspectKept, 4000, 40, 8}, Reduction{Fitting::AspectKept, 64, 64, 1}));

// ---- Keeping the chosen palette alone ----------------------------------------

struct KeptCase {
    const char* title;
    // The format the test picture is encoded in, so that the conversion goes through a JPEG decode
    // in some rows and a BMP in others.
    const char* format;
    convert::Settings settings;
    friend void PrintTo(const KeptCase& k, std::ostream* out) { *out << k.title; }
};

// Builds the settings of one row; what is not named here keeps its default. A palette of 0 leaves
// the choice to the conversion, any other number fixes it.
convert::Settings With(patterns::Fitting fitting, int16_t palette, convert::Dither dither,
                       convert::Match match = convert::Match::Perceptual) {
    convert::Settings settings;
    settings.fitting = fitting;
    settings.palette = palette;
    settings.dither = dither;
    settings.match = match;
    return settings;
}

class KeptPalettes : public testing::TestWithParam<KeptCase> {};

// What a pattern and its preview are made of, the palette and its codes,
// comes out the same whether the other fifteen palettes are kept or not.
TEST_P(KeptPalettes, TheChosenPaletteAndItsRenderingAreTheSameEitherWay) {
    const KeptCase& k = GetParam();
    const QByteArray bytes = support::Encoded(support::Stripes(90, 70), k.format);
    // Two separate objects over the same bytes, so the second conversion cannot lean on anything
    // the first has already decoded.
    pictures::PictureFile all(bytes, QStringLiteral("p")), chosen(bytes, QStringLiteral("p"));
    convert::LibraryExports library;
    // Just the library row needs the real exports; the others pass the empty structure along.
    if (k.settings.match == convert::Match::Library) {
        core::SetProgramFolderForTesting(QStringLiteral(QUILTMARK_PROGRAM_DIR));
        library = convert::BindLibrary();
        // Put back at once, since the folder is shared by the whole process and would otherwise
        // carry over into later tests.
        core::SetProgramFolderForTesting({});
    }
    // Both conversions use this surface one after the other, so what the first leaves in it must
    // not change the second.
    convert::KeptSurface surface;
    const convert::Conversion a =
        convert::ConvertPicture(all, k.settings, library, surface, convert::Kept::All);
    const convert::Conversion c =
        convert::ConvertPicture(chosen, k.settings, library, surface, convert::Kept::Chosen);
    // Has to hold before the comparisons below, which use the two palettes as indexes.
    ASSERT_EQ(c.palette, a.palette);
    if (k.settings.palette != 0) {
        EXPECT_EQ(c.palette, k.settings.palette);
    }
    EXPECT_EQ(c.naturalSize, a.naturalSize);
    // Palettes count from 1 and the arrays from 0, so palette 5 is at index 4.
    EXPECT_EQ(c.codes[c.palette - 1], a.codes[a.palette - 1]);
    EXPECT_EQ(c.totals[c.palette - 1], a.totals[a.palette - 1]);
    // Asked of the first conversion alone, which was told to keep all sixteen; from the other one
    // just the chosen entry is read.
    for (int p = 1; p <= 16; ++p) EXPECT_EQ(a.codes[p - 1].size(), 1024) << p;
}

// The rows vary the fitting, the file format and the dither, and include both a free choice of
// palette and the fixed palettes 5 and 12.
INSTANTIATE_TEST_SUITE_P(
    Settings, KeptPalettes,
    testing::Values(
        KeptCase{"aspect_jpeg", "jpeg", With(Fitting::AspectKept, 0, convert::Dither::None)},
        KeptCase{"stretched_bmp", "bmp", With(Fitting::Stretched, 0, convert::Dither::None)},
        KeptCase{"centred_bmp", "bmp", With(Fitting::Centred, 0, convert::Dither::None)},
        KeptCase{"palette_5", "jpeg", With(Fitting::AspectKept, 5, convert::Dither::None)},
        KeptCase{"floyd_steinberg", "bmp",
                 With(Fitting::Stretched, 0, convert::Dither::FloydSteinberg)},
        KeptCase{"ordered_palette_12", "bmp",
                 With(Fitting::AspectKept, 12, convert::Dither::Ordered)},
        KeptCase{"library", "bmp",
                 With(Fitting::Stretched, 0, convert::Dither::None, convert::Match::Library)}),
    [](const auto& info) { return std::string(info.param.title); });

// A letterboxed picture of one colour of palette 13, which has no white:
// its white margins decide nothing, and the totals a report and a sheet
// show are counted over the picture's own cells, so palette 13's is the
// smallest.
TEST(Margins, LeaveTheChosenPaletteTheSmallestTotalShown) {
    const COLORREF colour = palettes::PaletteColour(13, 6);
    // Twice as wide as high: with the aspect kept it fills 32 x 16 cells and leaves the other 512
    // cells as margin.
    QImage picture(64, 32, QImage::Format_RGB32);
    // COLORREF and QRgb hold red and blue in opposite places, so the three parts are moved over
    // one by one.
    picture.fill(qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    // BMP keeps each pixel exactly. The loss in a JPEG could shift the colour and the total below
    // would not come out as 0.
    const QByteArray bytes = support::Encoded(picture, "bmp");
    for (const convert::Dither dither :
         {convert::Dither::None, convert::Dither::FloydSteinberg, convert::Dither::Ordered}) {
        // Adds the dither's number to a failure's message, since the three rounds share the same
        // checks.
        SCOPED_TRACE(int(dither));
        pictures::PictureFile file(bytes, QStringLiteral("p"));
        convert::KeptSurface surface;
        // All palettes are kept because the last check compares their totals with one another.
        const convert::Conversion c = convert::ConvertPicture(
            file, With(Fitting::AspectKept, 0, dither), {}, surface, convert::Kept::All);
        EXPECT_EQ(c.palette, 13);
        // Index 12 is palette 13. The colour is one of its own, so the picture's cells differ from
        // it by nothing; margin cells counted in would raise the total, as the palette has no
        // white.
        EXPECT_EQ(c.totals[12], 0);
        // Compares values and not positions, so a tie with another palette would still pass.
        EXPECT_EQ(*std::min_element(c.totals.begin(), c.totals.end()), c.totals[12]);
    }
}

// ---- Colours ----------------------------------------------------------------

TEST(Drawing, CellsHaveTheColoursThatDrawImageDraws) {
    // The folder is set so that the function can be found and bound, and put back right after; the
    // pointer stays in use below.
    core::SetProgramFolderForTesting(QStringLiteral(QUILTMARK_PROGRAM_DIR));
    // The cast states the signature by hand and the compiler cannot check it against the library,
    // so the types must match the export exactly.
    auto* drawImage = reinterpret_cast<int32_t (*)(const char*, int16_t, HDC)>(
        core::BindDeclaredFunction("quiltmark", "DrawImage"));
    core::SetProgramFolderForTesting({});
    QString codes;
    // The codes run through 1 to 15 and start over: cell 14 has code 15, cell 15 code 1 again. As
    // 32 is no multiple of 15, each row starts two codes further on than the one above, so swapped
    // rows and columns would be noticed.
    for (int i = 0; i < 1024; ++i) codes += QLatin1Char(palettes::ColourCode(1 + i % 15));
    for (int16_t p = 1; p <= 16; ++p) {
        HDC dc = CreateMemoryDC(32, 32);
        // The converted text is a temporary that lives until the end of this statement, long
        // enough for the call to read it.
        ASSERT_EQ(drawImage(core::ToAnsi(codes).constData(), p, dc), 100);
        const QImage drawn = convert::PatternImage(codes, p, 3);
        for (int i = 0; i < 1024; ++i) {
            const COLORREF c = GetPixel(dc, i % 32, i / 32);
            // Cells are 3 pixels wide here and the sample is taken off the corner: cell 1 covers
            // columns 3 to 5 and is read at 3 + 2 = 5. A wrong scale or offset would land in a
            // neighbour of another colour.
            ASSERT_EQ(drawn.pixel(3 * (i % 32) + 2, 3 * (i / 32) + 1),
                      qRgb(GetRValue(c), GetGValue(c), GetBValue(c)))
                << "palette " << p << " cell " << i;
        }
        DeleteMemoryDC(dc);
    }
}

// Starts from sixteen equal totals, where palette 1 must win, then makes two of them smaller.
TEST(Drawing, TheBestPaletteIsTheLowestOfTheSmallestTotals) {
    std::array<double, 16> totals;
    totals.fill(50);
    EXPECT_EQ(convert::BestPalette(totals), 1);
    totals[6] = 10;
    totals[11] = 10;
    // Indexes 6 and 11 are palettes 7 and 12; they tie at 10, and the lower number wins.
    EXPECT_EQ(convert::BestPalette(totals), 7);
}

// ---- The memory budget ------------------------------------------------------

// Whether `flag` is set within ten seconds.
bool SetSoon(const std::atomic<bool>& flag) {
    // A steady clock, so a change of the system's time can neither stretch nor cut the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!flag && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    // Reads the flag once more, so one set just at the deadline still counts. A false makes the
    // caller's check fail where a wait without limit would hang the test.
    return flag;
}

// Requests are served in the order they arrive, even if a later one would fit at once; otherwise a
// stream of small pictures could hold up a large one for good.
TEST(MemoryBudget, ALargePictureWaitsForTheWholeBudgetAndIsNotPassed) {
    convert::MemoryBudget budget(100);
    const auto never = [] { return false; };
    // Keeps 60 of the 100 in use, so that the large request is certain to find the budget
    // occupied.
    ASSERT_TRUE(budget.Take(60, never));
    std::vector<std::string> order;
    std::mutex mutex;
    const auto note = [&](const char* what) {
        // The two threads and the test itself all add to the list.
        const std::lock_guard<std::mutex> lock(mutex);
        order.push_back(what);
    };
    // A request asks whether to stop once it waits in line.
    std::atomic<bool> largeWaits{false}, smallWaits{false};
    std::thread large([&] {
        // More than the whole: runs alone.
        ASSERT_TRUE(budget.Take(150, [&] {
            // This question is put to a request that is already waiting, so the flag tells the
            // test that the large one has its place in line. Asking does not stop it, as the
            // answer is false.
            largeWaits = true;
            return false;
        }));
        // Noted before the memory is given back, because the small request may go on the moment it
        // is.
        note("large");
        budget.Give(150);
    });
    EXPECT_TRUE(SetSoon(largeWaits)); // the large one asks first
    // 60 + 10 is well within 100, so nothing but the request ahead of it holds this one back.
    std::thread small([&] {
        // Would fit now, but comes after.
        ASSERT_TRUE(budget.Take(10, [&] {
            smallWaits = true;
            return false;
        }));
        note("small");
        budget.Give(10);
    });
    EXPECT_TRUE(SetSoon(smallWaits));
    // Has to come before Give: once the 60 are back, the large thread may write its own note
    // first.
    note("first given back");
    budget.Give(60);
    // After both joins no other thread touches the list, so it can be read without the lock.
    large.join();
    small.join();
    EXPECT_EQ(order, (std::vector<std::string>{"first given back", "large", "small"}));
}

// TryTake answers at once. It says no when the amount does not fit, and also when it fits but
// another request is in line.
TEST(MemoryBudget, ATryNeitherWaitsNorPassesAWaitingRequest) {
    convert::MemoryBudget budget(100);
    const auto never = [] { return false; };
    ASSERT_TRUE(budget.Take(60, never));
    // 60 + 30 = 90 of the 100; a further 20 would make 110, and the next try is refused for that.
    EXPECT_TRUE(budget.TryTake(30));
    EXPECT_FALSE(budget.TryTake(20)); // would pass the whole
    // Nothing is asked for and nobody waits, so it succeeds. The loop below relies on this: the
    // same call turns to no once there is a request in line, and it can be repeated freely because
    // it takes nothing.
    EXPECT_TRUE(budget.TryTake(0));
    std::atomic<bool> served{false};
    std::thread waiting([&] {
        // 90 are in use, so 50 more have to wait for the 60 to come back.
        ASSERT_TRUE(budget.Take(50, never));
        served = true;
    });
    while (budget.TryTake(0)) std::this_thread::yield(); // until it waits
    EXPECT_FALSE(budget.TryTake(10));                    // fits, but a request is waiting
    // Leaves 30, and with the 50 of the waiting thread 80 are in use.
    budget.Give(60);
    waiting.join();
    EXPECT_TRUE(served);
    EXPECT_TRUE(budget.TryTake(20)); // 30 + 50 + 20
    // The budget is now exactly full, and even 1 more is too much.
    EXPECT_FALSE(budget.TryTake(1));
}

TEST(MemoryBudget, AWaitStopsWhenAsked) {
    convert::MemoryBudget budget(100);
    // Takes the whole budget, so the next request cannot be served and has to ask whether to stop.
    ASSERT_TRUE(budget.Take(100, [] { return false; }));
    // The answer is to stop at once; Take then returns false, and the caller holds nothing it
    // would have to give back.
    EXPECT_FALSE(budget.Take(1, [] { return true; }));
    budget.Give(100);
    EXPECT_TRUE(budget.Take(100, [] { return false; })); // nothing left taken by the stopped one
}

// ---- The fitted picture --------------------------------------------------------

// The library mode's fitted picture is what DrawFitting draws from the
// whole picture, to the bit, though a JPEG is drawn from as it is decoded
// by rows (unless its EXIF orientation turns it): every row of the
// fitting, whether it is made of many rows of the picture, of one, or of
// none.
struct Fitted {
    // Part of the test's name; the generator below turns its spaces into underscores.
    const char* name;
    QImage picture;
    // 1 leaves the picture as it is stored; other values mirror or turn it when it is read.
    int orientation = 1; // EXIF
    bool progressive = false;
    friend void PrintTo(const Fitted& f, std::ostream* out) { *out << f.name; }
};

// Takes a picture and a fitting together, so each picture is tried with each fitting.
class FittedPicture : public testing::TestWithParam<std::tuple<Fitted, Fitting>> {};

TEST_P(FittedPicture, IsDrawFittingFromTheWholePicture) {
    const auto& [row, fitting] = GetParam();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picture.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(support::WithOrientation(
        support::Encoded(row.picture, "jpeg", {.progressive = row.progressive}), row.orientation));
    // Closed so that the bytes are on disk before the path is opened again for reading.
    file.close();

    // The reference: the picture decoded whole, with none of the row by row work that is being
    // tested.
    const QImage whole = pictures::LoadPicture(path);
    HDC source = CreateMemoryDC(whole.width(), whole.height());
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) {
            const QRgb p = whole.pixel(x, y);
            // Copies pixel by pixel, taking the colours apart, since QRgb and the COLORREF of a
            // device context order them differently.
            SetPixel(source, x, y, RGB(qRed(p), qGreen(p), qBlue(p)));
        }
    HDC expected = CreateMemoryDC(32, 32), fitted = CreateMemoryDC(32, 32);
    patterns::DrawFitting(fitting, expected, source, float(whole.width()), float(whole.height()));

    pictures::PictureFile picture(path);
    convert::KeptSurface surface;
    // The size returned is the whole picture's, even where few of its rows were decoded or none of
    // them reached the fitting.
    EXPECT_EQ(convert::DrawFittedPicture(picture, fitting, fitted, surface), whole.size());
    // Counts the differing cells, so a broken fitting gives one failure with a number and not up
    // to 1024 messages.
    int wrong = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) wrong += GetPixel(fitted, x, y) != GetPixel(expected, x, y);
    EXPECT_EQ(wrong, 0);
    for (HDC dc : {source, expected, fitted}) DeleteMemoryDC(dc);
}

// Twelve pictures by four fittings make 48 cases. Stretched, 300 rows over 32 give 9.375 to a row
// of the fitting, so its edges cut through rows of the picture. With the aspect kept, 3000 x 50
// has a height of 0.53 cells and gets one row, while 1000 x 7 has 0.22 and gets none.
INSTANTIATE_TEST_SUITE_P(
    Pictures, FittedPicture,
    testing::Combine(testing::Values(
                         // Rows of the picture cut by the fitting's row edges.
                         Fitted{"400x300", support::Noise(400, 300)},
                         // Many rows to a row of the fitting: the band moves down often.
                         Fitted{"50x3000", support::Noise(50, 3000)},
                         // Aspect kept, one row of the fitting from every row.
                         Fitted{"3000x50", support::Noise(3000, 50)},
                         // Aspect kept, no row at all.
                         Fitted{"1000x7", support::Noise(1000, 7)},
                         // Enlarged; centred, inside the target.
                         Fitted{"20x10", support::Noise(20, 10)},
                         Fitted{"33x31", support::Noise(33, 31)},
                         Fitted{"progressive", support::Noise(200, 150), 1, true},
                         Fitted{"mirrored", support::Noise(120, 90), 2},
                         // Decoded whole.
                         Fitted{"turned", support::Noise(120, 90), 6},
                         Fitted{"turned over", support::Noise(120, 90), 4},
                         // Filled: the rows of a square below the picture's top.
                         Fitted{"tall", support::Noise(90, 700)},
                         Fitted{"tall and narrow", support::Noise(20, 301)}),
                     testing::Values(Fitting::Centred, Fitting::Stretched, Fitting::AspectKept,
                                     Fitting::Filled)),
    [](const auto& info) {
        // Names may not hold spaces, so they are replaced, and the fitting's number is added to
        // keep the four cases of a picture apart: tall and narrow becomes tall_and_narrow with a
        // number behind it.
        QString name = QString::fromLatin1(std::get<0>(info.param).name);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString() + "_" + std::to_string(int(std::get<1>(info.param)));
    });

// ---- One surface for a worker's pictures ---------------------------------------

// Library mode decodes picture after picture into one kept surface, in
// whatever shape each takes (a band of rows, or a turned picture whole);
// each gives what it gives alone, whatever the picture before it left
// there.
class KeptSurface : public testing::TestWithParam<patterns::Fitting> {};

// Each picture is converted twice, once by itself and once on the surface all the steps share, and
// the two results must agree in every palette.
TEST_P(KeptSurface, EachPictureGivesWhatItGivesAlone) {
    // Needed just while the library is bound; the exports stay usable after the folder is put
    // back.
    core::SetProgramFolderForTesting(QStringLiteral(QUILTMARK_PROGRAM_DIR));
    const convert::LibraryExports library = convert::BindLibrary();
    core::SetProgramFolderForTesting({});
    convert::Settings settings;
    settings.match = convert::Match::Library;
    settings.fitting = GetParam();

    // Encodes with orientation 6, which lays the picture on its side, so it is decoded whole and
    // not in a band of rows.
    const auto turned = [](const QImage& picture) {
        return support::WithOrientation(support::Encoded(picture, "jpeg"), 6);
    };
    // Kept in a variable because it returns twice: cut in half, and once more whole after other
    // shapes have passed through the surface.
    const QByteArray wide = support::Encoded(support::Stripes(300, 200), "jpeg");
    // The order of the rows is part of the test: whether a step reuses the surface depends on how
    // large the steps before have made it. Moving or adding a row can change what later rows must
    // expect.
    const struct {
        const char* name;
        QByteArray bytes;
        bool reused; // decoded into the surface the one before left
    } steps[] = {
        {"wide.jpg", wide, false},
        {"noise.jpg", support::Encoded(support::Noise(240, 200), "jpeg"), true},
        {"turned.jpg", turned(support::Noise(300, 200)), false},
        {"cut.jpg", wide.left(wide.size() / 2), true},
        {"tall.bmp", support::Encoded(support::Stripes(40, 90), "bmp"), false},
        {"wide again.jpg", wide, true},
        {"progressive.jpg",
         support::Encoded(support::Stripes(400, 300), "jpeg", {.progressive = true}), true},
        {"turned large.jpg", turned(support::Noise(400, 300)), false},
        {"turned after.jpg", turned(support::Stripes(320, 190)), true},
    };
    QTemporaryDir folder;
    // Lives outside the loop, so it keeps its memory and whatever the last picture left in it from
    // step to step.
    convert::KeptSurface surface;
    for (const auto& step : steps) {
        const QString path = folder.filePath(QLatin1String(step.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(step.bytes);
        file.close();
        std::optional<convert::Conversion> alone;
        // A cut picture may be refused. That is a result as well, recorded by leaving the optional
        // empty, and compared below.
        try {
            // This overload is given no surface, so nothing from the other steps can reach the
            // reference result.
            alone = convert::ConvertPicture(path, settings, library);
        } catch (const core::RuntimeError&) {
        }

        pictures::PictureFile picture(path);
        // Asked before the conversion, which may enlarge the surface; afterwards the question
        // whether it already fitted could no longer be answered.
        const qint64 bytes = convert::SurfaceBytes(picture, settings);
        // Not reused covers two cases: the picture asks for no surface at all, or for more than
        // there is at this point.
        EXPECT_EQ(bytes > 0 && bytes <= surface.Bytes(), step.reused) << step.name;
        std::optional<convert::Conversion> kept;
        try {
            kept = convert::ConvertPicture(picture, settings, library, surface);
        } catch (const core::RuntimeError&) {
        }
        // Either both ways convert the picture or both refuse it; the results are read just after
        // that is settled.
        ASSERT_EQ(kept.has_value(), alone.has_value()) << step.name;
        EXPECT_GT(surface.Bytes(), 0) << step.name; // kept, refused pictures too
        // Refused both ways, so there is nothing further to compare.
        if (!kept) continue;
        EXPECT_EQ(kept->naturalSize, alone->naturalSize) << step.name;
        EXPECT_EQ(kept->codes, alone->codes) << step.name;
        EXPECT_EQ(kept->totals, alone->totals) << step.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Fittings, KeptSurface,
                         testing::Values(Fitting::Centred, Fitting::Stretched,
                                         Fitting::AspectKept));

// ---- Safe writing -----------------------------------------------------------

class OutputFile : public testing::Test {
  protected:
    // The interrupt belongs to the whole process. Clearing it here works even when a test ends
    // early, so that later tests can write files again.
    void TearDown() override { convert::SetInterruptForTesting(0); }

    // Hidden files are listed too, so a temporary file whose name starts with a dot would not go
    // unnoticed.
    QStringList Files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }

    // Removed with its contents when the fixture goes, after each test.
    QTemporaryDir folder;
};

TEST_F(OutputFile, KeepsAnExistingFileUnlessToldToReplaceIt) {
    const QString path = folder.filePath(QStringLiteral("a.qmp"));
    // The last argument says whether an existing file may be replaced; here there is none yet, so
    // false does no harm.
    convert::WriteOutputFile(path, "first", false);
    EXPECT_THROW(convert::WriteOutputFile(path, "second", false), core::RuntimeError);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("first"));
    // The same QFile is opened again below, and opening one that is still open fails.
    file.close();
    convert::WriteOutputFile(path, "second", true);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("second"));
    // After two writes and one refusal the folder holds the one file, so no temporary file was
    // left by any of them.
    EXPECT_EQ(Files(), QStringList{QStringLiteral("a.qmp")});
}

TEST_F(OutputFile, AnInterruptLeavesNoFileAndNoTemporaryOne) {
    // Set before the write begins, as if the user had pressed Ctrl+C just ahead of it.
    convert::SetInterruptForTesting(SIGINT);
    try {
        convert::WriteOutputFile(folder.filePath(QStringLiteral("a.qmp")), "pattern", false);
        // Reached when the write went through without an exception, which means that the interrupt
        // was ignored.
        FAIL() << "written";
    } catch (const core::RuntimeError& error) {
        // An interrupted write is reported under the same error number as a path that cannot be
        // accessed.
        EXPECT_EQ(error.Number(), core::kErrPathFileAccess);
    }
    EXPECT_TRUE(Files().isEmpty()) << Files().join(QLatin1Char(' ')).toStdString();
}

TEST_F(OutputFile, MakesItsFolderAndRefusesAFolderInTheWay) {
    // Neither x nor x/y exists yet, so more than one level has to be made.
    convert::WriteOutputFile(folder.filePath(QStringLiteral("x/y/a.png")), "png", false);
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("x/y/a.png"))));
    // The write above has made x a folder. Replacing is allowed here, yet that covers files, and a
    // folder of the same name must stay.
    EXPECT_THROW(convert::WriteOutputFile(folder.filePath(QStringLiteral("x")), "png", true),
                 core::RuntimeError);
}

} // namespace
