// The real program, run as a user runs it: batches with hostile pictures,
// existing outputs, thumbnails, rendering and bad usage.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "convert/drawing.h"
#include "palettes/palettes.h"
#include "patterns/pattern_reader.h"
#include "patterns/pattern_writer.h"
#include "tests/convert/program_runner.h"
#include "tests/support/gif_writer.h"
#include "tests/support/pictures.h"

namespace {

using program::Outcome;

Outcome RunProgram(const QStringList& arguments) {
    return program::RunConverter(arguments);
}

// A file that cannot be opened reads as empty, so a check that expects content fails on a missing
// file as well.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// Gives each test a temporary folder of its own, which QTemporaryDir deletes with the fixture, so
// fixed names such as "in" and "out" cannot clash between tests.
class Program : public testing::Test {
  protected:
    // Makes the parent folders first, so a name like in/deeper/small.gif works on its own. The
    // QFile closes on leaving, which flushes the bytes before the returned path reaches the
    // program.
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Every file below a folder, by its path relative to it.
    static QStringList FilesBelow(const QString& root) {
        QStringList files;
        // Hidden files are listed too, so a leftover whose name begins with a dot spoils a
        // comparison of the whole list.
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) files << QDir(root).relativeFilePath(it.next());
        // The iterator promises no order. Sorted by character, small-palettes.png comes before
        // small.png, because a hyphen sorts before a full stop.
        files.sort();
        return files;
    }

    QTemporaryDir folder;
};

// ---- Batches ------------------------------------------------------------------

TEST_F(Program, ABatchConvertsEveryValidPictureAndReportsEachHostileOne) {
    const QByteArray jpeg = support::Encoded(support::Stripes(300, 200), "jpeg");
    Write(QStringLiteral("in/wide.jpg"), jpeg);
    Write(QStringLiteral("in/tall.bmp"), support::Encoded(support::Stripes(40, 90), "bmp"));
    Write(QStringLiteral("in/deeper/small.gif"),
          gif::WithData(8, 8, gif::Compress(std::vector<uint8_t>(64, 1), 2)));
    Write(QStringLiteral("in/notes.jpg"), "Just a note, not a picture.\n");
    Write(QStringLiteral("in/cut.jpg"), jpeg.left(jpeg.size() / 2));
    // A GIF with data for a single pixel, whose header is then changed. Bytes 6 to 9 hold the
    // screen width and height, low byte first: 20000 is 0x4E20, so each pair becomes 0x20, 0x4E
    // and the tiny file claims 400 million pixels.
    QByteArray bomb = gif::WithData(1, 1, gif::Pack({{4, 3}, {0, 3}, {5, 3}}));
    bomb[6] = bomb[8] = char(20000 & 0xFF);
    bomb[7] = bomb[9] = char(20000 >> 8);
    Write(QStringLiteral("in/bomb.gif"), bomb);
    Write(QStringLiteral("in/readme.txt"), "not looked at");

    const QString out = folder.filePath(QStringLiteral("out"));
    const Outcome run = RunProgram({folder.filePath(QStringLiteral("in")), QStringLiteral("-r"),
                                    QStringLiteral("-o"), out, QStringLiteral("--sheet"),
                                    QStringLiteral("--preview"), QStringLiteral("-j4")});
    // One bad picture is enough for status 1, even though the others are converted.
    EXPECT_EQ(run.status, 1) << run.errors.toStdString();
    // Three valid pictures give three files each: the pattern, the preview and the sheet. The
    // subfolder is kept in the output, and the bad pictures leave nothing behind.
    const QStringList expected{"deeper/small-palettes.png", "deeper/small.png", "deeper/small.qmp",
                               "tall-palettes.png",         "tall.png",         "tall.qmp",
                               "wide-palettes.png",         "wide.png",         "wide.qmp"};
    EXPECT_EQ(FilesBelow(out), expected);
    for (const char* name : {"notes.jpg", "cut.jpg", "bomb.gif"})
        EXPECT_TRUE(
            run.errors.contains(QStringLiteral("Invalid picture: %1").arg(QLatin1String(name))))
            << name << ": " << run.errors.toStdString();
    // One line for each bad picture and no more, which also shows that readme.txt was passed over
    // without a message.
    EXPECT_EQ(run.errors.count(QLatin1Char('\n')), 3) << run.errors.toStdString();

    for (const char* name : {"deeper/small.qmp", "tall.qmp", "wide.qmp"}) {
        const patterns::PatternFileRead read = patterns::ReadPatternFile(
            ReadAll(out + QLatin1Char('/') + QLatin1String(name)), patterns::PatternRecord{});
        EXPECT_EQ(read.Result, patterns::PatternFileRead::Outcome::Read) << name;
        EXPECT_TRUE(patterns::IsCodeString(read.Pattern.Image)) << name;
        EXPECT_GE(read.Pattern.Palette, 1);
        EXPECT_LE(read.Pattern.Palette, 16);
    }
    EXPECT_EQ(QImage(out + QStringLiteral("/wide.png")).size(), QSize(321, 321));
    // No --name was given, so the pattern is named after its picture, without folder or extension.
    const patterns::PatternRecord tall =
        patterns::ReadPatternFile(ReadAll(out + QStringLiteral("/tall.qmp")), {}).Pattern;
    EXPECT_EQ(tall.Name, QStringLiteral("tall"));
}

TEST_F(Program, AnExistingOutputIsKeptWithoutForce) {
    const QString picture =
        Write(QStringLiteral("rose.bmp"), support::Encoded(support::Stripes(64, 64), "bmp"));
    const QString out = folder.filePath(QStringLiteral("out"));
    // This is the very path the converter would choose for rose.bmp, so the first run meets a file
    // already there.
    const QString pattern = Write(QStringLiteral("out/rose.qmp"), "mine");

    Outcome run = RunProgram({picture, QStringLiteral("-o"), out});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("rose.qmp"))) << run.errors.toStdString();
    EXPECT_EQ(ReadAll(pattern), QByteArray("mine"));

    // The same command with --force replaces the file. The ampersand in the name checks that text
    // is escaped on its way into the XML form.
    run = RunProgram({picture, QStringLiteral("-o"), out, QStringLiteral("--force"),
                      QStringLiteral("--form"), QStringLiteral("xml"), QStringLiteral("--name"),
                      QStringLiteral("Rose & Co")});
    EXPECT_EQ(run.status, 0) << run.errors.toStdString();
    EXPECT_TRUE(ReadAll(pattern).startsWith("<pattern><name>Rose &amp; Co</name>"));
    // Neither --preview nor --sheet was asked for, so the pattern is the only file, with no
    // temporary one beside it.
    EXPECT_EQ(FilesBelow(out), QStringList{QStringLiteral("rose.qmp")});
}

TEST_F(Program, AReportListsEveryPictureWithItsSixteenTotals) {
    Write(QStringLiteral("in/a.bmp"), support::Encoded(support::Stripes(50, 30), "bmp"));
    Write(QStringLiteral("in/b.jpg"), "broken");
    const QString report = folder.filePath(QStringLiteral("report.csv"));
    const Outcome run =
        RunProgram({folder.filePath(QStringLiteral("in")), QStringLiteral("-o"),
                    folder.filePath(QStringLiteral("out")), QStringLiteral("--report"), report,
                    QStringLiteral("--palette"), QStringLiteral("4"), QStringLiteral("--fit"),
                    QStringLiteral("stretched"), QStringLiteral("-j1")});
    // The broken b.jpg makes the batch fail, but the report is still written and has a row for it.
    EXPECT_EQ(run.status, 1);
    const QStringList lines = QString::fromUtf8(ReadAll(report)).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('|')).toStdString(); // header, 2, ""
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("picture,outcome,pattern,fitting,match,dither,"
                                                  "palette,total_measure,total1,")));
    const QStringList a = lines[1].split(QLatin1Char(','));
    // Eight columns come before the totals and one after them, 25 in all. The plain split knows
    // nothing of quoting, so this count also shows that no field in the row holds a comma.
    ASSERT_EQ(a.size(), 8 + 16 + 1);
    EXPECT_TRUE(a[0].endsWith(QLatin1String("a.bmp")));
    EXPECT_EQ(a[1], QStringLiteral("converted"));
    EXPECT_EQ(a[3], QStringLiteral("stretched"));
    EXPECT_EQ(a[6], QStringLiteral("4"));
    EXPECT_TRUE(a[7].endsWith(QLatin1String("smaller is closer")));
    // Palette p has its total in column 7 + p: palette 1 in a[8], palette 16 in a[23]. Text that
    // is not a number converts to 0, so the comparison rejects that too.
    for (int p = 1; p <= 16; ++p) EXPECT_GT(a[7 + p].toDouble(), 0) << "total" << p;
    EXPECT_TRUE(lines[2].contains(QLatin1String(",failed,")));
    EXPECT_TRUE(lines[2].contains(QLatin1String("Invalid picture")));
}

// Without a report or a sheet only the chosen palette is rendered in full:
// the patterns and previews are the same as with them, and a sheet is the
// same with a report as without.
TEST_F(Program, WhatIsWrittenDoesNotDependOnWhichOutputsAskForAllSixteenPalettes) {
    Write(QStringLiteral("in/photo.jpg"), support::Encoded(support::Stripes(300, 200), "jpeg"));
    Write(QStringLiteral("in/tall.bmp"), support::Encoded(support::Stripes(40, 90), "bmp"));
    const QString in = folder.filePath(QStringLiteral("in"));
    // Runs the same two pictures with the same base options, so the runs differ only in the output
    // folder and in what "more" adds. Both pictures are valid, hence status 0.
    auto run = [&](const QString& out, const QStringList& more) {
        const Outcome outcome =
            RunProgram(QStringList{in, QStringLiteral("-o"), folder.filePath(out),
                                   QStringLiteral("--preview"), QStringLiteral("-j2")} +
                       more);
        EXPECT_EQ(outcome.status, 0) << outcome.errors.toStdString();
    };
    run(QStringLiteral("plain"), {});
    run(QStringLiteral("sheet"), {QStringLiteral("--sheet")});
    run(QStringLiteral("both"), {QStringLiteral("--sheet"), QStringLiteral("--report"),
                                 folder.filePath(QStringLiteral("report.json"))});
    auto at = [&](const char* out, const char* name) {
        return folder.filePath(QLatin1String(out) + QLatin1Char('/') + QLatin1String(name));
    };
    // The plain run is the reference for the two others. Patterns are compared byte for byte,
    // previews as decoded images, so a difference in PNG encoding alone would not count.
    for (const char* out : {"sheet", "both"})
        for (const char* picture : {"photo", "tall"}) {
            const QByteArray pattern = QByteArray(picture) + ".qmp";
            const QByteArray preview = QByteArray(picture) + ".png";
            EXPECT_EQ(ReadAll(at("plain", pattern)), ReadAll(at(out, pattern))) << out << picture;
            EXPECT_EQ(QImage(at("plain", preview)), QImage(at(out, preview))) << out << picture;
        }
    // The plain run makes no sheets, so these are compared between the other two.
    for (const char* name : {"photo-palettes.png", "tall-palettes.png"})
        EXPECT_EQ(QImage(at("sheet", name)), QImage(at("both", name))) << name;
}

TEST_F(Program, AnInterruptStopsTheBatchAndLeavesNoPartialFile) {
    const QByteArray bmp = support::Encoded(support::Stripes(600, 400), "bmp");
    // Enough work to be still under way when the signal arrives. The names run from 000.bmp to
    // 399.bmp, all of one length, and each picture yields a pattern and a sheet, 800 files for a
    // complete batch.
    for (int i = 0; i < 400; ++i)
        Write(QStringLiteral("in/%1.bmp").arg(i, 3, 10, QLatin1Char('0')), bmp);
    const QString out = folder.filePath(QStringLiteral("out"));
    QProcess process;
    process.start(QStringLiteral(QUILTMARK_PROGRAM_DIR "/quiltmark-convert"),
                  {folder.filePath(QStringLiteral("in")), QStringLiteral("-o"), out,
                   QStringLiteral("-j2"), QStringLiteral("--sheet")});
    ASSERT_TRUE(process.waitForStarted());
    // Four outputs in place; temporary files (".qm...") do not count, as the
    // interrupt drops them.
    const auto placed = [&] {
        return FilesBelow(out).filter(QRegularExpression(QStringLiteral("^[^.]"))).size();
    };
    // Polls for about five seconds at least before giving up. Waiting for files in place means the
    // signal lands in the middle of the work and not during start-up.
    for (int wait = 0; wait < 1000 && placed() < 4; ++wait) QThread::msleep(5);
    process.terminate(); // SIGTERM, handled as Ctrl-C is
    ASSERT_TRUE(process.waitForFinished(30000));
    // The program must catch the signal and exit by itself; dying from it would be a CrashExit.
    // Its code is then 143, by the shell convention of 128 plus the signal number.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 128 + 15);

    const QStringList files = FilesBelow(out);
    // Some files but fewer than the full 800: the batch had begun and was cut short.
    EXPECT_GT(files.size(), 0);
    EXPECT_LT(files.size(), 800);
    for (const QString& file : files) {
        ASSERT_TRUE(file.endsWith(QLatin1String(".qmp")) ||
                    file.endsWith(QLatin1String("-palettes.png")))
            << file.toStdString(); // no temporary file
        // A half-written pattern would be shorter than these 1043 bytes, and a half-written sheet
        // should not load as an image.
        if (file.endsWith(QLatin1String(".qmp")))
            EXPECT_EQ(ReadAll(out + QLatin1Char('/') + file).size(), 1024 + 2 + 3 + 12 + 2)
                << file.toStdString();
        else
            EXPECT_FALSE(QImage(out + QLatin1Char('/') + file).isNull()) << file.toStdString();
    }
}

TEST_F(Program, BadUsageEndsWithStatusTwo) {
    // Status 2 sets a wrong command line apart from status 1, which a batch gives when a picture
    // fails. The a.jpg below does not exist, but the unknown fit is what decides the status.
    EXPECT_EQ(RunProgram({}).status, 2);
    EXPECT_EQ(
        RunProgram({QStringLiteral("--fit"), QStringLiteral("tiled"), QStringLiteral("a.jpg")})
            .status,
        2);
    EXPECT_EQ(RunProgram({QStringLiteral("--help")}).status, 0);
}

// ---- Pattern files to pictures ------------------------------------------------

QString Codes() {
    // Each cell's colour number is 1 + (column + 2 * row) % 15, from 1 to 15. Cell 0 gets 1, cell
    // 33 (row 1, column 1) gets 4. Neighbours differ by one step across and two down, so a shifted
    // or transposed drawing does not match.
    QString codes;
    for (int i = 0; i < 1024; ++i)
        codes += QLatin1Char(palettes::ColourCode(1 + (i % 32 + 2 * (i / 32)) % 15));
    return codes;
}

// The palette is handed on without a range check, which lets the tests below build files with
// palette 17 as well as valid ones.
QByteArray PatternFile(patterns::PatternForm form, int16_t palette) {
    patterns::PatternRecord pattern;
    pattern.Image = Codes();
    pattern.Name = QStringLiteral("thumb");
    pattern.Palette = palette;
    return patterns::WritePattern(pattern, form).bytes;
}

// "size" is what the command line asks for and "side" the width and height expected back: the
// largest multiple of 32 that fits, so 100 gives 96.
struct Thumbnail {
    patterns::PatternForm form;
    int size, side;
};

// Program already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Thumbnails : public Program, public testing::WithParamInterface<Thumbnail> {};

TEST_P(Thumbnails, ShowEveryCellAtTheLargestMultipleOf32) {
    const Thumbnail& row = GetParam();
    const QString pattern = Write(QStringLiteral("p.qmp"), PatternFile(row.form, 11));
    const QString png = folder.filePath(QStringLiteral("p.png"));
    const Outcome run =
        RunProgram({QStringLiteral("--thumbnail"), QString::number(row.size), pattern, png});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    const QImage image(png);
    ASSERT_EQ(image.size(), QSize(row.side, row.side));
    // Pixels to a cell: 3 for a side of 96, 4 for 128, 8 for 256.
    const int cell = row.side / 32;
    const QString codes = Codes();
    // Looks at the top left and bottom right pixel of each cell. With 3 pixels to a cell, cell 33
    // is checked at (3, 3) and (5, 5), so a grid line or a blurred edge there would show. ASSERT
    // stops at the first wrong pixel instead of reporting thousands.
    for (int i = 0; i < 1024; ++i)
        for (const QPoint corner : {QPoint(0, 0), QPoint(cell - 1, cell - 1)})
            ASSERT_EQ(image.pixel(cell * (i % 32) + corner.x(), cell * (i / 32) + corner.y()),
                      convert::CellColour(11, codes[i]))
                << "cell " << i;
}

INSTANTIATE_TEST_SUITE_P(Sizes, Thumbnails,
                         testing::Values(Thumbnail{patterns::PatternForm::Binary, 128, 128},
                                         Thumbnail{patterns::PatternForm::Binary, 256, 256},
                                         Thumbnail{patterns::PatternForm::Xml, 128, 128},
                                         Thumbnail{patterns::PatternForm::Xml, 256, 256},
                                         Thumbnail{patterns::PatternForm::Binary, 100, 96}),
                         [](const auto& info) {
                             // Test names must be unique and hold only letters, digits and
                             // underscores. Form and size together are enough, as in binary_100.
                             return std::string(info.param.form == patterns::PatternForm::Xml
                                                    ? "xml_"
                                                    : "binary_") +
                                    std::to_string(info.param.size);
                         });

TEST_F(Program, AThumbnailOfAnythingButAValidPatternWritesNothing) {
    QByteArray random(1500, '\0');
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator generator(3);
    for (char& byte : random) byte = char(generator.bounded(256));
    // The files are written while this table is being built, before the first run. Each row has
    // its own output name, so a picture left by one row cannot be taken for another's. Only the
    // last row has a valid pattern; there the output fails, since no folder can be made under
    // /proc, even by root.
    const struct {
        const char* title;
        QString pattern;
        QString output;
    } rows[] = {
        {"empty", Write(QStringLiteral("empty.qmp"), {}), folder.filePath(QStringLiteral("1.png"))},
        {"random", Write(QStringLiteral("random.qmp"), random),
         folder.filePath(QStringLiteral("2.png"))},
        {"palette 17",
         Write(QStringLiteral("p17.qmp"), PatternFile(patterns::PatternForm::Binary, 17)),
         folder.filePath(QStringLiteral("3.png"))},
        {"XML palette 17",
         Write(QStringLiteral("x17.qmp"), PatternFile(patterns::PatternForm::Xml, 17)),
         folder.filePath(QStringLiteral("4.png"))},
        {"XML without image",
         Write(QStringLiteral("ximg.qmp"), "<pattern><palette>3</palette></pattern>"),
         folder.filePath(QStringLiteral("5.png"))},
        {"missing", folder.filePath(QStringLiteral("missing.qmp")),
         folder.filePath(QStringLiteral("6.png"))},
        {"unwritable folder",
         Write(QStringLiteral("good.qmp"), PatternFile(patterns::PatternForm::Binary, 3)),
         QStringLiteral("/proc/quiltmark/7.png")},
    };
    for (const auto& row : rows) {
        const Outcome run = RunProgram(
            {QStringLiteral("--thumbnail"), QStringLiteral("128"), row.pattern, row.output});
        EXPECT_NE(run.status, 0) << row.title;
        EXPECT_FALSE(QFileInfo::exists(row.output)) << row.title;
    }
    // Covers the whole folder, in case a picture was written under some other name than the one
    // asked for.
    EXPECT_EQ(FilesBelow(folder.path()).filter(QStringLiteral(".png")), QStringList{});
}

TEST_F(Program, RendersAPatternFileAtScale) {
    const QString pattern =
        Write(QStringLiteral("p.qmp"), PatternFile(patterns::PatternForm::Xml, 2));
    const QString png = folder.filePath(QStringLiteral("p.png"));
    // Without --scale a cell is one pixel, so the picture is 32 by 32.
    Outcome run = RunProgram({QStringLiteral("--render"), pattern, QStringLiteral("-o"), png});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    EXPECT_EQ(QImage(png).size(), QSize(32, 32));
    // The picture from the first run is in the way and --force is missing, so the new scale must
    // not take effect.
    run = RunProgram({QStringLiteral("--render"), pattern, QStringLiteral("-o"), png,
                      QStringLiteral("--scale"), QStringLiteral("5")});
    EXPECT_EQ(run.status, 1); // kept
    run = RunProgram({QStringLiteral("--render"), pattern, QStringLiteral("-o"), png,
                      QStringLiteral("--scale"), QStringLiteral("5"), QStringLiteral("--force")});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    const QImage image(png);
    ASSERT_EQ(image.size(), QSize(160, 160));
    // The last pixel, (159, 159), is the bottom right corner of cell 1023 at 5 pixels to a cell.
    EXPECT_EQ(image.pixel(5 * 31 + 4, 5 * 31 + 4), convert::CellColour(2, Codes()[1023]));
    // Not onto itself.
    EXPECT_NE(RunProgram({QStringLiteral("--render"), pattern, QStringLiteral("-o"), pattern,
                          QStringLiteral("--force")})
                  .status,
              0);
    // Even with --force the pattern must survive being named as its own output. A deleted file
    // would read as empty here, just as a truncated one would.
    EXPECT_FALSE(ReadAll(pattern).isEmpty());
}

} // namespace
