// The command line: what is refused and why, the help, the words of each
// option, and the defaults.
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <string>

#include "convert/command_line.h"
#include "patterns/fitting.h"

namespace {

using convert::Command;

using convert::Command;

// Checks how a list of arguments becomes a Command, without running the program; the file names
// used are mere words and none of the files is made. Parse puts a program name in front, because
// ParseCommandLine expects the whole list as a program receives it. The kind of the Command says
// which of its fields to look at: the text holds the reason after a refusal and the page after
// --help, while settings, inputs and the render and thumbnail fields hold what was asked for. Most
// refusals and messages stand as rows of tables that feed one test body each, so a new case is
// usually a new row.
Command Parse(const QStringList& arguments) {
    return convert::ParseCommandLine(QStringList{QStringLiteral("quiltmark-convert")} + arguments);
}

struct BadUsage {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char* title;
    QStringList arguments;
    // GoogleTest finds this by the argument's type and prints the title when a row fails; without
    // it the row would be shown as raw bytes.
    friend void PrintTo(const BadUsage& b, std::ostream* out) { *out << b.title; }
};

class CommandLineUsage : public testing::TestWithParam<BadUsage> {};

TEST_P(CommandLineUsage, IsRefusedWithAReason) {
    const Command command = Parse(GetParam().arguments);
    EXPECT_EQ(command.kind, Command::Kind::Usage);
    // The wording is left open here; the tables further down pin exact messages. An empty text
    // would leave the user with a refusal and no reason.
    EXPECT_FALSE(command.text.isEmpty());
}

// Several rows sit one step outside a range: palettes 0 and 17 around 1 to 16, no jobs at all, a
// thumbnail of 31. A scale of 257 would make a picture of 32 x 257 = 8224 pixels a side. The rows
// with - turn on standard output carrying a single file, so nothing else may be asked for beside
// it.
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
    // Used as the test's name, under the same limits as the title of BadUsage.
    const char* title;
    QStringList arguments;
    const char* message; // empty: taken
    friend void PrintTo(const Beside& b, std::ostream* out) { *out << b.title; }
};

class OptionsBesideAUse : public testing::TestWithParam<Beside> {};

// One body serves both halves of the table: rows with a message must be refused with exactly that
// text, rows with an empty one must be accepted.
TEST_P(OptionsBesideAUse, AreRefusedByName) {
    const Beside& row = GetParam();
    const Command command = Parse(row.arguments);
    if (*row.message == 0) {
        // Compared against Usage and not with one expected kind, since the accepted rows cover all
        // four uses and each gives a different kind.
        EXPECT_NE(command.kind, Command::Kind::Usage) << command.text.toStdString();
        return;
    }
    // Ends the test at once, as the text of an accepted command would make the comparison below
    // misleading.
    ASSERT_EQ(command.kind, Command::Kind::Usage);
    EXPECT_EQ(command.text, QLatin1String(row.message));
}

// In the first row the options are given as --report, --sheet, --preview but named as --preview,
// --sheet and --report, so the message follows the program's own order and not the user's. With
// several options it stops after naming the use; with a single one it goes on to say where that
// option belongs.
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
    // The padding between the columns may vary, but the newline at the end is matched, so an
    // option added to this use breaks the test until the line here is changed too.
    EXPECT_TRUE(help.contains(QRegularExpression(QStringLiteral("\\n  --render +-o --scale\\n"))))
        << help.toStdString();
    EXPECT_TRUE(help.contains(QRegularExpression(QStringLiteral("\\n  --thumbnail +no other\\n"))))
        << help.toStdString();
}

// Each option's words come from one table: the message that refuses a word
// lists the table's names, aliases left out, and its help line marks the
// default.
struct Words {
    // Written with its dashes, as a user types it; the test's name drops them.
    const char* option;
    const char* refusal;
    const char* help;
};

class CommandLineWords : public testing::TestWithParam<Words> {};

TEST_P(CommandLineWords, AreListedInTheRefusalAndTheHelp) {
    const Words& row = GetParam();
    // The word tiled belongs to none of the four options, so one wrong word serves every row.
    const Command refused = Parse({QLatin1String(row.option), QStringLiteral("tiled"), "a.jpg"});
    ASSERT_EQ(refused.kind, Command::Kind::Usage);
    // The full list is compared, so a word added to a table, or an alias that slips into the
    // message, shows up here.
    EXPECT_EQ(refused.text, QLatin1String(row.refusal));
    const Command help = Parse({QStringLiteral("--help")});
    // A piece of the help is enough; it includes the spaces after the placeholder, so a shifted
    // column fails as well.
    EXPECT_TRUE(help.text.contains(QLatin1String(row.help))) << help.text.toStdString();
}

// A test's name may not contain dashes, so the first two characters are skipped: --fit gives fit.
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
    // Both spellings must lead to the same value; the first is the one ChoiceName prints below.
    for (const char* word : {"centred", "centered"}) {
        const Command command = Parse({QStringLiteral("--fit"), QLatin1String(word), "a.jpg"});
        EXPECT_EQ(command.settings.fitting, Fitting::Centred) << word;
    }
    EXPECT_EQ(convert::ChoiceName(convert::kFittings, Fitting::Centred), QStringLiteral("centred"));
    // Words are matched with their case: Centred is refused although centred is taken.
    EXPECT_EQ(Parse({"--fit", "Centred", "a.jpg"}).kind, Command::Kind::Usage);
    EXPECT_EQ(Parse({"--dither", "floyd-steinberg", "a.jpg"}).settings.dither,
              convert::Dither::FloydSteinberg);
}

// Covers the defaults, then one command that sets nearly everything, then the thumbnail use and
// the ways to name an output.
TEST(CommandLine, TakesGnuStyleOptionsAndDefaults) {
    const Command defaults = Parse({QStringLiteral("a.jpg")});
    ASSERT_EQ(defaults.kind, Command::Kind::Convert);
    EXPECT_EQ(defaults.settings.fitting, patterns::Fitting::Filled);
    // 0 means that no palette was asked for. It cannot come from a user, since --palette 0 is
    // refused.
    EXPECT_EQ(defaults.settings.palette, 0);
    EXPECT_EQ(defaults.settings.match, convert::Match::Perceptual);
    EXPECT_EQ(defaults.settings.dither, convert::Dither::None);
    EXPECT_EQ(defaults.settings.form, patterns::PatternForm::Binary);

    // Mixes the ways of writing an option: -rq joins two letters, -j3 has its value attached,
    // --fit=centred uses the equals sign and --palette 16 a separate argument. The report's ending
    // is in capitals, which must be accepted while the name is kept as typed.
    const Command set = Parse({"-rq",       "-j3",    "-o",        "out",       "--fit=centred",
                               "--palette", "16",     "--match",   "library",   "--form",
                               "xml",       "--name", "Rose & Co", "--preview", "--sheet",
                               "--report",  "r.CSV",  "--force",   "a.jpg",     "pics"});
    ASSERT_EQ(set.kind, Command::Kind::Convert) << set.text.toStdString();
    EXPECT_TRUE(set.settings.recursive);
    EXPECT_TRUE(set.settings.quiet);
    EXPECT_EQ(set.settings.jobs, 3);
    // The word out has no .qmp ending, so it is taken as a folder and not as the name of a pattern
    // file.
    EXPECT_EQ(set.settings.outputFolder, QStringLiteral("out"));
    EXPECT_EQ(set.settings.fitting, patterns::Fitting::Centred);
    EXPECT_EQ(set.settings.palette, 16);
    EXPECT_EQ(set.settings.match, convert::Match::Library);
    EXPECT_EQ(set.settings.form, patterns::PatternForm::Xml);
    EXPECT_EQ(set.settings.name, QStringLiteral("Rose & Co"));
    EXPECT_TRUE(set.settings.preview && set.settings.sheet);
    EXPECT_EQ(set.settings.existing, convert::ExistingOutputs::Replaced);
    EXPECT_EQ(set.settings.report, QStringLiteral("r.CSV"));
    // The words left over after the options are the inputs, in the order given.
    EXPECT_EQ(set.inputs, (QStringList{"a.jpg", "pics"}));

    // The size is the option's value; the two words after it are taken by position, first the
    // pattern, then the picture.
    const Command thumbnail = Parse({"--thumbnail", "256", "p.qmp", "p.png"});
    ASSERT_EQ(thumbnail.kind, Command::Kind::Thumbnail);
    EXPECT_EQ(thumbnail.thumbnailSize, 256);
    EXPECT_EQ(thumbnail.thumbnailInput, QStringLiteral("p.qmp"));
    EXPECT_EQ(thumbnail.thumbnailOutput, QStringLiteral("p.png"));
    // A size past the largest thumbnail asks for the largest.
    const Command huge = Parse({"--thumbnail", "100000", "p.qmp", "p.png"});
    ASSERT_EQ(huge.kind, Command::Kind::Thumbnail);
    // Sets a floor and not the exact limit, so the largest size can be raised without touching
    // this test.
    EXPECT_GE(huge.thumbnailSize, 8192);

    EXPECT_EQ(Parse({"a.jpg", "--skip-existing"}).settings.existing,
              convert::ExistingOutputs::Skipped);
    // One picture: -o NAME.qmp names its pattern file; standard input needs it.
    const Command named = Parse({"a.jpg", "-o", "sub/Rose.QMP"});
    EXPECT_EQ(named.settings.outputFile, QStringLiteral("sub/Rose.QMP"));
    // The folder stays at its default although the name holds one: sub/ remains part of
    // outputFile.
    EXPECT_EQ(named.settings.outputFolder, QStringLiteral("."));
    EXPECT_EQ(Parse({"-", "-o", "x.qmp"}).settings.outputFile, QStringLiteral("x.qmp"));
    EXPECT_EQ(Parse({"--render", "p.qmp", "-o", "-"}).renderOutput, QStringLiteral("-"));
}

} // namespace
