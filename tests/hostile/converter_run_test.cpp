// The converter tried as a careful user and as an attacker would: links and
// devices at output names, names that leave the output folder or are not
// UTF-8, outputs that clash, a full disk, two converters at once, standard
// input and output, a session without a display. One table of cases, each
// set up in a scratch folder and checked after the real program ran.
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "patterns/pattern_reader.h"
#include "patterns/pattern_writer.h"
#include "platform/core/native_name.h"
#include "tests/convert/program_runner.h"
#include "tests/support/pictures.h"

namespace {

using program::Outcome;

// A scratch folder; paths are given relative to it, as bytes where a name
// is not UTF-8.
class Scene {
  public:
    // QTemporaryDir makes its folder for the owner alone. The case that runs as another user has
    // to pass through it, so others get read and search rights.
    Scene() { ::chmod(Native(QString()).constData(), 0755); }

    // Joins bytes without tidying the path, so names that are not UTF-8 and parts such as "."
    // reach the system as written. An empty name gives the folder itself, with no slash at the
    // end.
    QByteArray Native(const QByteArray& relative) const {
        const QByteArray root = QFile::encodeName(m_folder.path());
        return relative.isEmpty() ? root : root + '/' + relative;
    }
    // With this second overload a bare literal could convert to either type, which is why callers
    // write QByteArray("...") when they call Native directly.
    QByteArray Native(const QString& relative) const { return Native(QFile::encodeName(relative)); }

    // The path as the program is given it: its bytes, kept as
    // core::DecodeNativeName keeps them (the runner passes them on as bytes).
    QString Arg(const QByteArray& relative) const {
        return core::DecodeNativeName(Native(relative));
    }

    // Makes the parent folder first and overwrites a file already there. It uses fopen because
    // that takes the name as raw bytes. A failed ASSERT leaves only this helper; the case itself
    // goes on.
    void Write(const QByteArray& relative, const QByteArray& bytes) const {
        MakeFolderOf(relative);
        FILE* file = std::fopen(Native(relative).constData(), "wb");
        ASSERT_NE(file, nullptr) << relative.constData();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file);
        std::fclose(file);
    }
    // The bytes are a BMP whatever the name ends in: "in/photo.jpg" and "pic.csv" below hold the
    // same picture as "red.bmp".
    void Picture(const QByteArray& relative) const { Write(relative, Bmp()); }
    // The target is stored as given and need not exist. The system resolves it from the link's own
    // folder, so "../elsewhere/t.txt" in out/red.qmp means elsewhere/t.txt in the scene.
    void Link(const QByteArray& relative, const QByteArray& target) const {
        MakeFolderOf(relative);
        ASSERT_EQ(::symlink(target.constData(), Native(relative).constData()), 0);
    }
    void Folder(const QByteArray& relative) const {
        QDir().mkpath(QFile::decodeName(Native(relative)));
    }

    QByteArray Read(const QByteArray& relative) const {
        FILE* file = std::fopen(Native(relative).constData(), "rb");
        if (!file) return "<none>";
        QByteArray bytes;
        char buffer[4096];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            bytes.append(buffer, qsizetype(got));
        std::fclose(file);
        return bytes;
    }
    // Looks at the name itself and does not follow a link. When lstat fails the mode stays 0,
    // which no real entry has because its type bits are set; Exists relies on that.
    struct stat Stat(const QByteArray& relative) const {
        struct stat st {};
        st.st_mode = 0;
        ::lstat(Native(relative).constData(), &st);
        return st;
    }
    // True for a dangling link as well, since the link is an entry of its own.
    bool Exists(const QByteArray& relative) const { return Stat(relative).st_mode != 0; }
    bool IsFile(const QByteArray& relative) const { return S_ISREG(Stat(relative).st_mode); }

    // Every file below a folder of the scene, by its path relative to it.
    QStringList FilesBelow(const QByteArray& relative) const {
        // Hidden is needed for outputs such as ".qmp" and for temporary files, System for devices
        // and dangling links. Folders are not listed, and a folder that does not exist gives an
        // empty list. The sort makes the result comparable, as the iterator promises no order.
        const QString root = QFile::decodeName(Native(relative));
        QStringList files;
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) files << QDir(root).relativeFilePath(it.next());
        files.sort();
        return files;
    }

    static QByteArray Bmp() {
        // Encoded once for the whole program, so the cases that write hundreds of pictures don't
        // pay for it each time.
        static const QByteArray bmp = support::Encoded(support::Stripes(40, 30), "bmp");
        return bmp;
    }

  private:
    // "red.bmp" has no slash and goes straight into the scene, which exists; "in/sub/x.jpg" makes
    // in/sub. The folder part passes through QFile::decodeName, so keep folder names plain ASCII.
    // Only the last part may hold other bytes.
    void MakeFolderOf(const QByteArray& relative) const {
        const qsizetype slash = relative.lastIndexOf('/');
        if (slash > 0) QDir().mkpath(QFile::decodeName(Native(relative.left(slash))));
    }

    // Deleted with everything in it when the Scene goes, so the Scene has to outlive the run and
    // its checks.
    QTemporaryDir m_folder;
};

// One row of the table. The test calls setup on a fresh Scene, runs the converter with what setup
// returned, then hands the same Scene and the outcome to check. A setup that returns a Run without
// arguments asks for the case to be skipped.
struct Case {
    // Also the name of the test, so it must be unique and hold only letters, digits and
    // underscores.
    const char* title;
    // Sets the scene up; gives the run.
    std::function<program::Run(Scene&)> setup;
    // The expected exit status: 0 when nothing failed, 1 when something did, 2 in the one row
    // whose command line is itself refused.
    int status;
    // Checks what the run left.
    std::function<void(const Scene&, const Outcome&)> check;
    // Without this, GoogleTest would print a failing row's parameter as raw bytes.
    friend void PrintTo(const Case& c, std::ostream* out) { *out << c.title; }
};

class HostileRun : public testing::TestWithParam<Case> {};

// Checks that hold for every row stand here and not in the rows: the exit status, no
// QStandardPaths message and no temporary file left in the scene.
TEST_P(HostileRun, EndsAsItShould) {
    const Case& row = GetParam();
    Scene scene;
    const program::Run run = row.setup(scene);
    // Making a device node takes a privilege an ordinary user lacks; the two device rows return an
    // empty Run when it is refused.
    if (run.arguments.isEmpty()) GTEST_SKIP() << "this case cannot be set up here";
    const Outcome outcome = program::RunConverter(run);
    // An EXPECT, not an ASSERT, so that the row's own check still runs and shows what the
    // converter left behind.
    EXPECT_EQ(outcome.status, row.status) << outcome.errors.toStdString();
    row.check(scene, outcome);
    // Nothing of Qt's, and no temporary file left anywhere.
    EXPECT_FALSE(outcome.errors.contains(QLatin1String("QStandardPaths")))
        << outcome.errors.toStdString();
    // Matches a name like ".qmAb12Cd", with exactly six letters or digits after ".qm". The real
    // output ".qmp" has only one and passes.
    static const QRegularExpression temporary(QStringLiteral("^\\.qm[A-Za-z0-9]{6}$"));
    for (const QString& file : scene.FilesBelow({}))
        EXPECT_FALSE(temporary.match(QFileInfo(file).fileName()).hasMatch()) << file.toStdString();
}

// The fields are filled by position, so a field added in the middle of Run shifts the rest. The
// session test below puts its environment in the third place.
program::Run Args(std::initializer_list<QString> arguments) {
    return program::Run{QStringList(arguments), {}, {}, false, {}};
}

QString S(const char* text) {
    return QString::fromUtf8(text);
}

bool IsPng(const QByteArray& bytes) {
    return bytes.startsWith("\x89PNG\r\n\x1a\n");
}

// A pattern file the scene can render.
QByteArray PatternBytes() {
    // The 1024 digits make a square of 32 x 32, so a rendering at scale 2 is 64 x 64 pixels.
    patterns::PatternRecord pattern;
    pattern.Image = QString(1024, QLatin1Char('3'));
    pattern.Palette = 5;
    pattern.Name = QStringLiteral("p");
    return patterns::WritePattern(pattern, patterns::PatternForm::Binary).bytes;
}

const QByteArray kLong(251, 'n'); // + ".qmp": the longest name a folder takes

const Case kCases[] = {
    // ---- Links and devices at output names --------------------------------
    {"a_link_at_an_output_is_replaced_not_followed",
     [](Scene& s) {
         // Opening out/red.qmp for writing would go through the link and change t.txt. IsFile does
         // not follow links, so it holds only once the link itself has given way to a regular
         // file.
         s.Picture("red.bmp");
         s.Write("elsewhere/t.txt", "theirs");
         s.Link("out/red.qmp", "../elsewhere/t.txt");
         return Args({s.Arg("red.bmp"), S("-o"), s.Arg("out"), S("--force")});
     },
     0,
     [](const Scene& s, const Outcome&) {
         EXPECT_EQ(s.Read("elsewhere/t.txt"), "theirs");
         EXPECT_TRUE(s.IsFile("out/red.qmp"));
     }},
    {"a_dangling_link_is_a_taken_name",
     [](Scene& s) {
         // Nothing exists at the target, so a test that follows the link would call the name free.
         // Without --force the link must count as taken and stay.
         s.Picture("red.bmp");
         s.Link("out/red.qmp", "../elsewhere/new.txt");
         return Args({s.Arg("red.bmp"), S("-o"), s.Arg("out")});
     },
     1,
     [](const Scene& s, const Outcome& o) {
         EXPECT_FALSE(s.Exists("elsewhere/new.txt"));
         EXPECT_TRUE(S_ISLNK(s.Stat("out/red.qmp").st_mode));
         EXPECT_TRUE(o.errors.contains(QLatin1String("exists (--force replaces it)")));
     }},
    {"a_thumbnail_over_a_link_to_a_device_replaces_the_link",
     [](Scene& s) {
         s.Write("p.qmp", PatternBytes());
         // Device 1, 3 is Linux's null device. A node of its own inside the scene means that a
         // converter replacing the device would not harm the system's /dev/null.
         if (::mknod(s.Native(QByteArray("null")).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
             return program::Run{};
         s.Link("thumb.png", "null");
         return Args({S("--thumbnail"), S("64"), s.Arg("p.qmp"), s.Arg("thumb.png")});
     },
     0,
     [](const Scene& s, const Outcome&) {
         EXPECT_TRUE(S_ISCHR(s.Stat("null").st_mode));
         // If the picture had gone through the link into the null device, this read would come
         // back empty and not start with a PNG signature.
         EXPECT_TRUE(IsPng(s.Read("thumb.png")));
     }},
    {"a_device_at_an_output_is_refused",
     [](Scene& s) {
         // The same device, this time named directly as the output. With the link above, only the
         // link gives way; here the device itself would have to, so the run must refuse.
         s.Write("p.qmp", PatternBytes());
         if (::mknod(s.Native(QByteArray("null")).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
             return program::Run{};
         return Args({S("--thumbnail"), S("64"), s.Arg("p.qmp"), s.Arg("null")});
     },
     1,
     [](const Scene& s, const Outcome& o) {
         EXPECT_TRUE(S_ISCHR(s.Stat("null").st_mode));
         EXPECT_TRUE(o.errors.contains(QLatin1String("is a device"))) << o.errors.toStdString();
     }},

    // ---- Names --------------------------------------------------------------
    {"names_of_dots_stay_inside_the_output_folder",
     [](Scene& s) {
         // Without ".bmp" these names are "", "." and "..". Taken as path parts, the last two
         // would mean the output folder and its parent. With an ending added they are plain names
         // such as "...qmp".
         for (const char* name : {".bmp", "..bmp", "...bmp"}) s.Picture(QByteArray("in/") + name);
         return Args({s.Arg("in/.bmp"), s.Arg("in/..bmp"), s.Arg("in/...bmp"), S("-o"),
                      s.Arg("o/deep"), S("--preview")});
     },
     0,
     [](const Scene& s, const Outcome&) {
         EXPECT_EQ(s.FilesBelow("o"), (QStringList{"deep/...png", "deep/...qmp", "deep/..png",
                                                   "deep/..qmp", "deep/.png", "deep/.qmp"}));
     }},
    {"a_255_byte_name_is_replaced_with_force",
     [](Scene& s) {
         // The output name is already 255 bytes long. Replacing it has to work without a temporary
         // name made by adding to it, which would be too long.
         s.Picture(kLong + ".bmp");
         s.Write("out/" + kLong + ".qmp", "old");
         return Args({s.Arg(kLong + ".bmp"), S("-o"), s.Arg("out"), S("--force")});
     },
     0,
     [](const Scene& s, const Outcome&) {
         EXPECT_GT(s.Read("out/" + kLong + ".qmp").size(), 1024);
     }},
    {"a_name_too_long_for_its_sheet_is_the_systems_error",
     [](Scene& s) {
         // The pattern file just fits with 251 + 4 = 255 bytes, but the sheet's "-palettes.png"
         // makes 251 + 13 = 264, which the system refuses.
         s.Picture(kLong + ".bmp");
         return Args({s.Arg(kLong + ".bmp"), S("-o"), s.Arg("out"), S("--sheet")});
     },
     1,
     [](const Scene& s, const Outcome& o) {
         EXPECT_TRUE(o.errors.contains(QLatin1String("File name too long")))
             << o.errors.toStdString();
         EXPECT_EQ(s.FilesBelow("out"), QStringList{}); // its pattern file neither
     }},
    {"a_latin1_name_given_is_converted_with_its_bytes",
     [](Scene& s) {
         // The byte E9 is é in Latin-1 and not valid UTF-8. The output's name keeps that byte,
         // while the name inside the XML has to be UTF-8, C3 A9. The escape ends at the dot; a
         // following letter from a to f would be read as part of it.
         s.Picture("caf\xE9.bmp");
         return Args({s.Arg("caf\xE9.bmp"), S("-o"), s.Arg("out"), S("--form"), S("xml")});
     },
     0,
     [](const Scene& s, const Outcome&) {
         EXPECT_TRUE(s.Read("out/caf\xE9.qmp").startsWith("<pattern><name>caf\xC3\xA9</name>"));
     }},
    {"names_that_are_not_utf8_are_searched_and_shown_as_bytes",
     [](Scene& s) {
         // One picture that converts and one that cannot, so both sides are seen: the output name
         // keeps the byte FF, and the message shows FE as the four characters \xFE.
         s.Picture("in/sub/\xFF.jpg");
         s.Write("in/\xFE.gif", "not a picture");
         return Args({s.Arg("in"), S("-r"), S("-o"), s.Arg("out")});
     },
     1,
     [](const Scene& s, const Outcome& o) {
         EXPECT_TRUE(s.IsFile("out/sub/\xFF.qmp"));
         EXPECT_TRUE(o.errors.contains(QLatin1String("/in/\\xFE.gif: Invalid picture: \\xFE.gif")))
             << o.errors.toStdString();
     }},
    {"unreadable_files_and_folders_are_named_and_fail",
     [](Scene& s) {
         s.Picture("in/good.bmp");
         s.Picture("in/locked.bmp");
         s.Picture("in/shut/inside.bmp");
         // Made ahead and opened to everyone, because the scene's folder is writable only by its
         // owner and the other user could not create out there. The rights on the inputs are taken
         // away last, after the files inside have been written.
         s.Folder("out");
         ::chmod(s.Native(QByteArray("out")).constData(), 0777);
         ::chmod(s.Native(QByteArray("in/locked.bmp")).constData(), 0);
         ::chmod(s.Native(QByteArray("in/shut")).constData(), 0);
         program::Run run = Args({s.Arg("in"), S("-r"), S("-o"), s.Arg("out"), S("-j1")});
         // Root may read files whatever their mode, so under root nothing would be locked. The run
         // has to happen as a user without that right.
         run.asNobody = true;
         return run;
     },
     1,
     [](const Scene& s, const Outcome& o) {
         EXPECT_EQ(s.FilesBelow("out"), QStringList{"good.qmp"});
         EXPECT_TRUE(o.errors.contains(QLatin1String("locked.bmp: ")) &&
                     o.errors.contains(QLatin1String("Permission denied")))
             << o.errors.toStdString();
         EXPECT_TRUE(o.errors.contains(QLatin1String("/in/shut: the folder cannot be read")))
             << o.errors.toStdString();
     }},
    {"two_broken_pictures_of_one_name_are_told_apart",
     [](Scene& s) {
         s.Write("a/cut.jpg", "broken");
         s.Write("b/cut.jpg", "broken");
         // One job, so that the two error lines come in the order of the arguments and can be
         // checked by index.
         return Args({s.Arg("a/cut.jpg"), s.Arg("b/cut.jpg"), S("-o"), s.Arg("out"), S("-j1")});
     },
     1,
     [](const Scene& s, const Outcome& o) {
         const QStringList lines = o.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
         ASSERT_EQ(lines.size(), 2) << o.errors.toStdString();
         EXPECT_TRUE(lines[0].startsWith(s.Arg("a/cut.jpg") + QLatin1String(": Invalid picture")));
         // Only the path is checked here, not the reason, since both pictures would also share the
         // one output name cut.qmp.
         EXPECT_TRUE(lines[1].startsWith(s.Arg("b/cut.jpg") + QLatin1String(": ")));
     }},

    // ---- Clashes --------------------------------------------------------------
    {"a_sheet_that_is_another_pictures_preview_is_a_clash",
     [](Scene& s) {
         // The sheet of a.bmp and the preview of a-palettes.bmp are both a-palettes.png. The first
         // picture keeps its three outputs, the second gets none, and --force does not settle it.
         s.Picture("a.bmp");
         s.Picture("a-palettes.bmp");
         return Args({s.Arg("a.bmp"), s.Arg("a-palettes.bmp"), S("--preview"), S("--sheet"),
                      S("-o"), s.Arg("out"), S("--force")});
     },
     1,
     [](const Scene& s, const Outcome& o) {
         EXPECT_EQ(s.FilesBelow("out"), (QStringList{"a-palettes.png", "a.png", "a.qmp"}));
         EXPECT_TRUE(o.errors.contains(QLatin1String("would be the sheet of")))
             << o.errors.toStdString();
     }},
    {"a_jpeg_and_a_png_of_one_name_are_a_clash",
     [](Scene& s) {
         // Both would become photo.qmp. The second file is no picture at all, yet the expected
         // message is about the clash and not about its contents.
         s.Picture("in/photo.jpg");
         s.Write("in/photo.png", "png");
         return Args({s.Arg("in"), S("-o"), s.Arg("out")});
     },
     1,
     [](const Scene& s, const Outcome& o) {
         EXPECT_EQ(s.FilesBelow("out"), QStringList{"photo.qmp"});
         EXPECT_TRUE(o.errors.contains(QLatin1String("photo.png: its pattern file")))
             << o.errors.toStdString();
     }},
    {"a_folder_converted_into_itself_keeps_its_pictures",
     [](Scene& s) {
         // The preview of a.png would be in/a.png, the input itself. Even --force must not
         // overwrite it, and no pattern file may be left for the failed picture.
         s.Write("in/a.png", "a picture of the batch");
         return Args({s.Arg("in"), S("-o"), s.Arg("in"), S("--preview"), S("--force")});
     },
     1,
     [](const Scene& s, const Outcome& o) {
         EXPECT_EQ(s.Read("in/a.png"), "a picture of the batch");
         EXPECT_FALSE(s.Exists("in/a.qmp"));
         EXPECT_TRUE(o.errors.contains(QLatin1String("its preview"))) << o.errors.toStdString();
         EXPECT_TRUE(o.errors.contains(QLatin1String("would be the picture itself")));
     }},
    {"an_output_never_replaces_another_picture",
     [](Scene& s) {
         s.Picture("b.bmp");
         s.Write("a.png", "a picture of the batch");
         // Arg(".") ends in "/.", so the output would be spelled differently from the input
         // although it is the same file. Comparing the two paths as text would not notice.
         return Args({s.Arg("b.bmp"), s.Arg("a.png"), S("-o"), s.Arg("."), S("--force"),
                      S("--preview"), S("-j1")});
     },
     1,
     [](const Scene& s, const Outcome& o) {
         EXPECT_EQ(s.Read("a.png"), "a picture of the batch");
         EXPECT_TRUE(o.errors.contains(QLatin1String("would be the picture itself")))
             << o.errors.toStdString();
     }},
    {"a_picture_whose_sheet_fails_leaves_no_output",
     [](Scene& s) {
         s.Picture("a.bmp");
         // A folder at the sheet's name cannot be replaced, even with --force. The pattern and the
         // preview could be written, and must not stay behind alone.
         s.Folder("out/a-palettes.png");
         return Args(
             {s.Arg("a.bmp"), S("-o"), s.Arg("out"), S("--preview"), S("--sheet"), S("--force")});
     },
     1,
     [](const Scene& s, const Outcome& o) {
         EXPECT_FALSE(s.Exists("out/a.qmp"));
         EXPECT_FALSE(s.Exists("out/a.png"));
         EXPECT_TRUE(o.errors.contains(QLatin1String("is a folder"))) << o.errors.toStdString();
     }},
    {"the_converters_own_pngs_are_not_converted_again",
     [](Scene& s) {
         s.Picture("in/a.bmp");
         // The first run happens here, within the setup, and leaves a.png and a-palettes.png among
         // the inputs. The run under test must pass over them; if it took them as pictures,
         // a-palettes.qmp would appear.
         const program::Run first =
             Args({s.Arg("in"), S("-o"), s.Arg("in"), S("--preview"), S("--sheet")});
         EXPECT_EQ(program::RunConverter(first).status, 0);
         return Args({s.Arg("in"), S("-o"), s.Arg("in"), S("--preview"), S("--sheet"),
                      S("--skip-existing")});
     },
     0,
     [](const Scene& s, const Outcome& o) {
         EXPECT_EQ(s.FilesBelow("in"), (QStringList{"a-palettes.png", "a.bmp", "a.png", "a.qmp"}));
         EXPECT_TRUE(o.errors.isEmpty()) << o.errors.toStdString();
     }},

    // ---- The report -----------------------------------------------------------
    {"the_report_never_replaces_a_picture",
     [](Scene& s) {
         s.Picture("pic.csv");
         return Args({s.Arg("pic.csv"), S("--report"), s.Arg("pic.csv"), S("--force"), S("-o"),
                      s.Arg("out")});
     },
     1,
     [](const Scene& s, const Outcome&) {
         EXPECT_EQ(s.Read("pic.csv"), Scene::Bmp());
         // No output folder either: the bad report name stops the run before the first picture is
         // converted.
         EXPECT_FALSE(s.Exists("out"));
     }},
    {"the_report_lists_every_picture_in_input_order_with_one_job",
     [](Scene& s) {
         s.Picture("a.bmp");
         s.Picture("b/a.bmp");
         s.Picture("c.bmp");
         // a.bmp and b/a.bmp would both be a.qmp, so the later one fails as a clash. A file that
         // does not exist still gets its row, in its place. One job keeps the rows in input order.
         return Args({s.Arg("a.bmp"), s.Arg("missing.bmp"), s.Arg("b/a.bmp"), s.Arg("c.bmp"),
                      S("-o"), s.Arg("out"), S("--report"), S("-"), S("-j1")});
     },
     1,
     [](const Scene& s, const Outcome& o) {
         const QStringList rows = QString::fromUtf8(o.output).split(QLatin1Char('\n'));
         ASSERT_EQ(rows.size(), 6) << o.output.toStdString(); // the header, 4, ""
         EXPECT_TRUE(rows[1].startsWith(s.Arg("a.bmp") + QLatin1String(",converted,")));
         EXPECT_TRUE(rows[2].startsWith(s.Arg("missing.bmp") + QLatin1String(",failed,")));
         EXPECT_TRUE(rows[2].endsWith(QLatin1String("File not found")));
         EXPECT_TRUE(rows[3].startsWith(s.Arg("b/a.bmp") + QLatin1String(",failed,")));
         EXPECT_TRUE(rows[3].contains(QLatin1String("would be the pattern file of")));
         EXPECT_TRUE(rows[4].startsWith(s.Arg("c.bmp") + QLatin1String(",converted,")));
     }},
    {"a_picture_given_twice_says_so_rather_than_clash_with_itself",
     [](Scene& s) {
         s.Picture("in/a.bmp");
         // The same file comes once by name and once through its folder. The second must be
         // recognised as a repeat before its output name is held against the first.
         return Args({s.Arg("in/a.bmp"), s.Arg("in"), S("-o"), s.Arg("out"), S("--report"), S("-"),
                      S("-j1")});
     },
     1,
     [](const Scene& s, const Outcome& o) {
         const QStringList rows = QString::fromUtf8(o.output).split(QLatin1Char('\n'));
         ASSERT_EQ(rows.size(), 4) << o.output.toStdString(); // the header, 2, ""
         EXPECT_TRUE(rows[1].startsWith(s.Arg("in/a.bmp") + QLatin1String(",converted,")));
         EXPECT_TRUE(rows[2].endsWith(QLatin1String(",it is given twice (first as ") +
                                      s.Arg("in/a.bmp") + QLatin1Char(')')))
             << rows[2].toStdString();
     }},

    // ---- Inputs and outputs as other tools have them --------------------------
    {"one_picture_with_o_name_qmp_names_its_pattern_file",
     [](Scene& s) {
         s.Picture("red.bmp");
         // With a single picture, a name ending in .qmp is the file to write and not a folder. Its
         // folder is created, and the preview takes the same base name, Rose.png.
         return Args({s.Arg("red.bmp"), S("-o"), s.Arg("sub/Rose.qmp"), S("--preview")});
     },
     0,
     [](const Scene& s, const Outcome&) {
         EXPECT_EQ(s.FilesBelow("sub"), (QStringList{"Rose.png", "Rose.qmp"}));
     }},
    {"standard_input_needs_o_name_qmp",
     [](Scene& s) {
         // Piped data has no file name, so the pattern is named after the output: piped.qmp gives
         // "piped".
         program::Run run = Args({S("-"), S("-o"), s.Arg("piped.qmp"), S("--form"), S("xml")});
         run.input = Scene::Bmp();
         return run;
     },
     0,
     [](const Scene& s, const Outcome&) {
         EXPECT_TRUE(s.Read("piped.qmp").startsWith("<pattern><name>piped</name>"));
     }},
    {"o_dash_writes_the_pattern_to_standard_output_in_its_form",
     [](Scene&) {
         program::Run run = Args({S("-"), S("-o"), S("-"), S("--form"), S("xml")});
         run.input = Scene::Bmp();
         return run;
     },
     0,
     [](const Scene& s, const Outcome& o) {
         // Neither side has a file name here, so the pattern's name is empty, written as an empty
         // CDATA section.
         EXPECT_TRUE(o.output.startsWith("<pattern><name><![CDATA[]]></name><palette>"))
             << o.output.toStdString();
         EXPECT_EQ(s.FilesBelow({}), QStringList{});
     }},
    {"o_dash_writes_a_named_pictures_binary_pattern",
     [](Scene& s) {
         s.Picture("red.bmp");
         return Args({s.Arg("red.bmp"), S("-o"), S("-")});
     },
     0,
     [](const Scene& s, const Outcome& o) {
         const patterns::PatternRecord read =
             patterns::ReadPatternFile(o.output, patterns::PatternRecord{}).Pattern;
         // The size of a binary pattern file with a three-character name. The tests further down
         // name their pictures 000, 001 and so on, and use the same number to tell a whole file
         // from a cut one.
         EXPECT_EQ(o.output.size(), 1043);
         EXPECT_EQ(read.Name, QStringLiteral("red"));
         EXPECT_EQ(s.FilesBelow({}), QStringList{"red.bmp"});
     }},
    {"an_output_named_as_a_picture_points_to_render_and_preview",
     [](Scene& s) {
         s.Picture("red.bmp");
         return Args({s.Arg("red.bmp"), S("-o"), s.Arg("one.png")});
     },
     2,
     [](const Scene& s, const Outcome& o) {
         EXPECT_TRUE(o.errors.contains(QLatin1String("--render")) &&
                     o.errors.contains(QLatin1String("--preview")))
             << o.errors.toStdString();
         EXPECT_FALSE(s.Exists("one.png"));
     }},
    {"standard_input_that_is_no_picture_fails",
     [](Scene& s) {
         program::Run run = Args({S("-"), S("-o"), s.Arg("piped.qmp")});
         run.input = "no picture";
         return run;
     },
     1,
     [](const Scene& s, const Outcome& o) {
         EXPECT_FALSE(s.Exists("piped.qmp"));
         EXPECT_TRUE(o.errors.startsWith(QLatin1String("-: Invalid picture")))
             << o.errors.toStdString();
     }},
    {"render_to_standard_output",
     [](Scene& s) {
         s.Write("p.qmp", PatternBytes());
         return Args({S("--render"), s.Arg("p.qmp"), S("-o"), S("-"), S("--scale"), S("2")});
     },
     0,
     [](const Scene& s, const Outcome& o) {
         EXPECT_EQ(QImage::fromData(o.output, "png").size(), QSize(64, 64));
         EXPECT_FALSE(s.Exists("-"));
     }},
    {"render_to_a_jpeg_writes_a_jpeg",
     [](Scene& s) {
         s.Write("p.qmp", PatternBytes());
         return Args({S("--render"), s.Arg("p.qmp"), S("-o"), s.Arg("p.jpg")});
     },
     0,
     [](const Scene& s, const Outcome&) {
         // The bytes every JPEG file starts with; the ending of the -o name chose the format.
         EXPECT_TRUE(s.Read("p.jpg").startsWith("\xFF\xD8\xFF"));
     }},
    {"a_thumbnail_to_standard_output",
     [](Scene& s) {
         s.Write("p.qmp", PatternBytes());
         return Args({S("--thumbnail"), S("128"), s.Arg("p.qmp"), S("-")});
     },
     0,
     [](const Scene&, const Outcome& o) {
         EXPECT_EQ(QImage::fromData(o.output, "png").size(), QSize(128, 128));
     }},
    {"a_missing_pattern_file_is_not_found",
     [](Scene& s) {
         return Args({S("--render"), s.Arg("none.qmp"), S("-o"), s.Arg("p.png")});
     },
     1,
     [](const Scene& s, const Outcome& o) {
         EXPECT_TRUE(o.errors.contains(QLatin1String("none.qmp: File not found")))
             << o.errors.toStdString();
         EXPECT_FALSE(s.Exists("p.png"));
     }},
    {"a_folder_without_pictures_says_so",
     [](Scene& s) {
         // The only picture lies two folders down and the run has no -r, so the folder counts as
         // empty and the message points to the option.
         s.Picture("photos/2024/a.jpg");
         return Args({s.Arg("photos"), S("-o"), s.Arg("out")});
     },
     1,
     [](const Scene& s, const Outcome& o) {
         EXPECT_TRUE(o.errors.startsWith(s.Arg("photos") + QLatin1String(": no pictures in this "
                                                                         "folder (-r searches")))
             << o.errors.toStdString();
         EXPECT_FALSE(s.Exists("out"));
     }},
    {"skip_existing_fails_on_a_folder_at_an_output",
     [](Scene& s) {
         s.Picture("a.bmp");
         // Skipping is meant for files written earlier. A folder at that name is no such file, so
         // the picture fails and is not passed over.
         s.Folder("out/a.qmp");
         return Args({s.Arg("a.bmp"), S("-o"), s.Arg("out"), S("--skip-existing")});
     },
     1,
     [](const Scene&, const Outcome& o) {
         EXPECT_TRUE(o.errors.contains(QLatin1String("out/a.qmp is a folder")))
             << o.errors.toStdString();
     }},
    {"a_preview_over_a_redirected_picture_is_the_picture_itself",
     [](Scene& s) {
         s.Write("photo.png", support::Encoded(support::Stripes(40, 30), "png"));
         program::Run run =
             Args({S("-"), S("-o"), s.Arg("photo.qmp"), S("--preview"), S("--force")});
         // Standard input is the file itself, not a pipe as with run.input. The preview of
         // photo.qmp is photo.png, so the converter has to see that the file behind "-" is the one
         // it would overwrite.
         run.inputFile = s.Arg("photo.png");
         return run;
     },
     1,
     [](const Scene& s, const Outcome& o) {
         EXPECT_EQ(s.Read("photo.png"), support::Encoded(support::Stripes(40, 30), "png"));
         EXPECT_TRUE(o.errors.contains(QLatin1String("would be the picture itself")))
             << o.errors.toStdString();
     }},
    {"skip_existing_passes_over_converted_pictures",
     [](Scene& s) {
         s.Picture("in/a.bmp");
         s.Picture("in/b.bmp");
         // These bytes are no pattern at all. The name being taken is enough to skip the picture,
         // and the contents stay as they are.
         s.Write("out/a.qmp", "kept");
         return Args(
             {s.Arg("in"), S("-o"), s.Arg("out"), S("--skip-existing"), S("--report"), S("-")});
     },
     0,
     [](const Scene& s, const Outcome& o) {
         EXPECT_EQ(s.Read("out/a.qmp"), "kept");
         EXPECT_TRUE(s.IsFile("out/b.qmp"));
         EXPECT_TRUE(o.output.contains(",skipped,")) << o.output.toStdString();
     }},
};

// The titles become the test names, so one row can be run alone with --gtest_filter.
INSTANTIATE_TEST_SUITE_P(Cases, HostileRun, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.title); });

// ---- A session without a display -----------------------------------------------

TEST(Session, NeedsNoDisplayAndLeavesNothingBehind) {
    // Two runs that draw pictures, in an environment where Qt finds no screen. Both must succeed
    // without a word on standard error.
    Scene s;
    s.Write("p.qmp", PatternBytes());
    s.Picture("a.bmp");
    s.Folder("tmp");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
        environment.remove(QLatin1String(name));
    // If the program let this variable pick the platform, Qt would look for a display and end the
    // process at startup.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland;xcb"));
    // The temporary folder lies inside the scene, so whatever a run leaves there can be seen by
    // the check at the end.
    environment.insert(QStringLiteral("TMPDIR"), s.Arg("tmp"));
    for (const QStringList& arguments :
         {QStringList{S("--thumbnail"), S("64"), s.Arg("p.qmp"), s.Arg("t.png")},
          QStringList{s.Arg("a.bmp"), S("-o"), s.Arg("out"), S("--sheet")}}) {
        const Outcome o =
            program::RunConverter(program::Run{arguments, {}, environment, false, {}});
        EXPECT_EQ(o.status, 0) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(o.errors.isEmpty()) << o.errors.toStdString();
    }
    EXPECT_TRUE(s.IsFile("t.png"));
    EXPECT_TRUE(s.IsFile("out/a-palettes.png"));
    EXPECT_EQ(QDir(s.Arg("tmp")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{});
}

// ---- A full disk ------------------------------------------------------------------

// A small tmpfs of our own; mounting needs root (or a user namespace), and
// where it is refused the tests are skipped with the reason.
class FullDisk : public testing::Test {
  protected:
    // GTEST_SKIP here keeps the test body from running, but TearDown still runs, so m_mounted
    // records whether there is anything to unmount.
    void SetUp() override {
        m_mount = m_scene.Native(QByteArray("small"));
        m_scene.Folder("small");
        // tmpfs gives out space in whole pages, so with pages of 4 KiB this disk holds three, and
        // even a tiny file takes one.
        if (::mount("tmpfs", m_mount.constData(), "tmpfs", 0, "size=12k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        m_mounted = true;
    }
    void TearDown() override {
        // Has to come before m_scene is destroyed, as its folder cannot be removed while something
        // is mounted in it. MNT_DETACH works even if a file there is still open.
        if (m_mounted) ::umount2(m_mount.constData(), MNT_DETACH);
    }

    Scene m_scene;
    QByteArray m_mount;
    bool m_mounted = false;
};

TEST_F(FullDisk, EveryPictureThatDoesNotFitFailsWithTheReasonAndLeavesNothing) {
    const QByteArray big = support::Encoded(support::Stripes(300, 300), "bmp");
    m_scene.Write("in/a.bmp", big);
    m_scene.Write("in/b.bmp", big);
    // Takes up part of the small disk and is the name b.bmp's pattern would replace. Since b.bmp
    // fails, the old file must survive, even with --force.
    m_scene.Write("small/b.qmp", "kept");
    const Outcome o = program::RunConverter(
        {m_scene.Arg("in"), S("-o"), m_scene.Arg("small"), S("--sheet"), S("--force")});
    EXPECT_EQ(o.status, 1);
    // Once for each picture: the failure of the first does not end the run.
    EXPECT_EQ(o.errors.count(QLatin1String("No space left on device")), 2)
        << o.errors.toStdString();
    EXPECT_EQ(m_scene.FilesBelow("small"), QStringList{"b.qmp"});
    EXPECT_EQ(m_scene.Read("small/b.qmp"), "kept");
}

TEST_F(FullDisk, AThumbnailThatDoesNotFitFails) {
    m_scene.Write("p.qmp", PatternBytes());
    // Two pages of 4 KiB, which leaves one for the thumbnail of 1024 x 1024 pixels.
    m_scene.Write("small/filler", QByteArray(8 * 1024, 'x'));
    const Outcome o = program::RunConverter(
        {S("--thumbnail"), S("1024"), m_scene.Arg("p.qmp"), m_scene.Arg("small/t.png")});
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(o.errors.contains(QLatin1String("No space left on device")))
        << o.errors.toStdString();
    EXPECT_EQ(m_scene.FilesBelow("small"), QStringList{"filler"});
}

// ---- Two converters at once ------------------------------------------------------

// Two converters on the same 300 pictures into one folder at once, as
// `extra` asks; each converter's status.
struct TwoRuns {
    int first = -1, second = -1;
    QString errors;
};
// Runs both converters and checks what holds whatever `extra` is: each picture converted by
// exactly one of them and the outputs whole. The exit codes are only returned, because what they
// should be depends on `extra`.
TwoRuns ConvertTwiceAtOnce(const Scene& s, const QStringList& extra) {
    constexpr int kPictures = 300;
    for (int i = 0; i < kPictures; ++i)
        s.Picture(QStringLiteral("in/%1.bmp").arg(i, 3, 10, QLatin1Char('0')).toUtf8());
    QProcess first, second;
    // Each process writes a report of its own; together they tell which of the two converted a
    // picture.
    const auto start = [&](QProcess& process, const char* report) {
        process.start(QStringLiteral(QUILTMARK_PROGRAM_DIR "/quiltmark-convert"),
                      QStringList{s.Arg("in"), S("-o"), s.Arg("out"), S("--preview"), S("-j4"),
                                  S("--report"), s.Arg(report)} +
                          extra);
    };
    // Both are started before either is waited for, or they would run one after the other and
    // never meet.
    start(first, "first.csv");
    start(second, "second.csv");
    EXPECT_TRUE(first.waitForFinished(60000));
    EXPECT_TRUE(second.waitForFinished(60000));

    int converted = 0;
    QStringList seen;
    for (const char* report : {"first.csv", "second.csv"}) {
        for (const QString& row : QString::fromUtf8(s.Read(report)).split(QLatin1Char('\n'))) {
            if (row.contains(QLatin1String(",converted,"))) {
                ++converted;
                // The path is the text before the first comma, which works because the scene's
                // paths hold no comma.
                seen << row.section(QLatin1Char(','), 0, 0);
            }
        }
    }
    // Both numbers are needed. If one picture were converted twice and another not at all, the
    // count would still be 300, but only 299 different paths would be left.
    seen.removeDuplicates();
    EXPECT_EQ(converted, kPictures); // none by both
    EXPECT_EQ(seen.size(), kPictures);
    const QStringList files = s.FilesBelow("out");
    // A pattern and a preview for each picture, 600 files. A temporary file left behind would be
    // counted too.
    EXPECT_EQ(files.size(), 2 * kPictures);
    for (const QString& file : files) {
        if (file.endsWith(QLatin1String(".qmp"))) {
            EXPECT_EQ(s.Read(("out/" + file).toUtf8()).size(), 1043) << file.toStdString();
        }
    }
    return {first.exitCode(), second.exitCode(),
            QString::fromUtf8(first.readAllStandardError() + second.readAllStandardError())};
}

TEST(TwoConverters, IntoOneFolderConvertEachPictureOnce) {
    Scene s;
    // The exit codes are not looked at: without --skip-existing, a picture the other converter has
    // already placed is a taken name and thus a failure.
    ConvertTwiceAtOnce(s, {});
}

// What the other placed first is skipped, not failed: both end 0.
TEST(TwoConverters, SkippingExistingOutputsBothSucceed) {
    Scene s;
    const TwoRuns runs = ConvertTwiceAtOnce(s, {S("--skip-existing")});
    EXPECT_EQ(runs.first, 0);
    EXPECT_EQ(runs.second, 0);
    EXPECT_TRUE(runs.errors.isEmpty()) << runs.errors.toStdString();
}

// ---- Killed ------------------------------------------------------------------------

// SIGKILL (the OOM killer, a lost session) gives the program no moment to
// clean up: whatever it had begun must have had no name yet.
TEST(Killed, MidBatchLeavesNothingButWholeOutputs) {
    Scene s;
    constexpr int kPictures = 120;
    for (int i = 0; i < kPictures; ++i)
        s.Write(QStringLiteral("in/%1.bmp").arg(i, 3, 10, QLatin1Char('0')).toUtf8(),
                support::Encoded(support::Stripes(400, 300), "bmp"));
    QProcess process;
    process.start(QStringLiteral(QUILTMARK_PROGRAM_DIR "/quiltmark-convert"),
                  {s.Arg("in"), S("-o"), s.Arg("out"), S("--preview"), S("--sheet"), S("-j4")});
    ASSERT_TRUE(process.waitForStarted());
    // Killed once a few pictures are done, while others are being written.
    QDeadlineTimer deadline(30000);
    // Each picture has three outputs, so 12 files are four pictures' worth, early in a batch of
    // 120. The deadline keeps a converter that writes nothing from hanging the test.
    while (s.FilesBelow("out").size() < 12 && !deadline.hasExpired() &&
           process.state() == QProcess::Running)
        QThread::yieldCurrentThread();
    ::kill(pid_t(process.processId()), SIGKILL);
    ASSERT_TRUE(process.waitForFinished(30000));
    // Qt reports death by a signal as CrashExit. A batch that had already ended by itself would be
    // a normal exit and stop the test here, as it would show nothing.
    ASSERT_EQ(process.exitStatus(), QProcess::CrashExit);

    const QStringList files = s.FilesBelow("out");
    EXPECT_GE(files.size(), 12);
    // A full batch would leave 3 * 120 = 360 files.
    EXPECT_LT(files.size(), 3 * kPictures) << "the batch ended before it was killed";
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray bytes = s.Read(("out/" + file).toUtf8());
        if (file.endsWith(QLatin1String(".qmp"))) {
            EXPECT_EQ(bytes.size(), 1043);
        } else {
            // The list includes hidden files, so a temporary file with no proper ending fails
            // here.
            ASSERT_TRUE(file.endsWith(QLatin1String(".png")));
            QImage image;
            EXPECT_TRUE(image.loadFromData(bytes, "png"));
        }
    }
}

// ---- Ctrl-C ------------------------------------------------------------------------

// Whether process `pid` catches SIGINT (its handler is in place, as /proc
// says) within ten seconds.
bool CatchesInterruptSoon(qint64 pid) {
    const QDeadlineTimer deadline(10000);
    do {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        // Without a status file there is no such process to wait for, so the answer is no at once.
        if (!status.open(QIODevice::ReadOnly)) return false;
        // SigCgt is a mask in hexadecimal of the signals the process catches, with signal n at bit
        // n - 1. SIGINT is 2, so its bit is 1 << 1 = 2: "0000000000000002" would mean that SIGINT
        // alone is caught. mid(7) drops the label, and trimmed() the tab after it.
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("SigCgt:") &&
                (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ULL << (SIGINT - 1))))
                return true;
        QThread::msleep(2);
    } while (!deadline.hasExpired());
    return false;
}

// At scale 256 the 32 x 32 pattern becomes 8192 x 8192 pixels, enough work for the signal to
// arrive while the program is still busy.
TEST(Interrupt, StopsALargeRenderingAtOnce) {
    Scene s;
    s.Write("p.qmp", PatternBytes());
    QProcess process;
    process.start(
        QStringLiteral(QUILTMARK_PROGRAM_DIR "/quiltmark-convert"),
        {S("--render"), s.Arg("p.qmp"), S("-o"), s.Arg("big.png"), S("--scale"), S("256")});
    ASSERT_TRUE(process.waitForStarted());
    // Before its handler is in place a SIGINT would end it as a crash.
    ASSERT_TRUE(CatchesInterruptSoon(process.processId()));
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(30000));
    // A normal exit means the program handled the signal and ended by itself; 130 is the shell's
    // customary 128 plus SIGINT's 2.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 130);
    EXPECT_TRUE(process.readAllStandardError().isEmpty());
    // Neither big.png nor a temporary file may remain, so the handler's way out must still tidy
    // up.
    EXPECT_EQ(s.FilesBelow({}), QStringList{"p.qmp"});
}

} // namespace
