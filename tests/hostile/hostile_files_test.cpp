// Files made to hurt, opened through the real Open command: each ends in the
// message the designer must show, leaves CurPattern as it was, and leaves a
// designer that still works.
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

#include <functional>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "designer/files/clipboard_commands.h"
#include "designer/files/save_command.h"
#include "designer/import/frmHearthify.h"
#include "designer/import/import_session.h"
#include "designer/state/edit_state.h"
#include "designer/state/modGlobals.h"
#include "platform/pictures/picture_formats.h"
#include "tests/support/gif_writer.h"
#include "tests/support/hostile_pictures.h"
#include "tests/support/little_endian.h"
#include "tests/support/open_session.h"
#include "tests/support/pattern_files.h"
#include "tests/support/pictures.h"

// Messages as text in failures.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace patterns {
void PrintTo(const PatternRecord& pattern, std::ostream* out) {
    *out << '"' << pattern.Name.toStdString() << "\", palette " << pattern.Palette << ", image "
         << pattern.Image.Value().left(8).toStdString() << "...";
}
} // namespace patterns

namespace {

using modGlobals::CurPattern;
using support::Encoded;

const QString kNotValid = QStringLiteral("This is not a valid QMP file!");
// What only the local file named by the external entity holds.
const QString kSecret = QStringLiteral("s3cr3t-0f-th1s-m4ch1n3");

QString InvalidPicture(const char* name, const char* why) {
    return LoadError(481, QStringLiteral("Invalid picture: %1: %2")
                              .arg(QString::fromLatin1(name), QString::fromLatin1(why)));
}

QString TooLarge(const char* name, int width, int height) {
    return InvalidPicture(name, QStringLiteral("its size of %1 x %2 pixels is more than the 64 "
                                               "million pixels Quiltmark takes")
                                    .arg(width)
                                    .arg(height)
                                    .toLatin1());
}

QImage Photo(int width = 64, int height = 48) {
    QImage photo(width, height, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 4, y * 5, (x ^ y) * 4));
    return photo;
}

// A BMP of the photo whose header claims another width and height.
QByteArray LyingBmp(int32_t width, int32_t height) {
    QByteArray bmp = Encoded(Photo(), "bmp");
    support::Put32At(bmp, 18, width);
    support::Put32At(bmp, 22, height);
    return bmp;
}

// A GIF whose header claims screen x screen pixels, with one frame of
// frame x frame pixels and almost no data.
QByteArray GifClaiming(int screen, int frame) {
    QByteArray gif = gif::WithData(frame, frame, gif::Pack({{4, 3}, {0, 3}, {5, 3}}));
    gif[6] = char(screen & 0xFF);
    gif[7] = char(screen >> 8);
    gif[8] = char(screen & 0xFF);
    gif[9] = char(screen >> 8);
    return gif;
}

// An 8 x 8 GIF, all white, well formed.
QByteArray WhiteGif() {
    return gif::WithData(8, 8, gif::Compress(std::vector<uint8_t>(64, 1), 2));
}

QByteArray Laughs() {
    // Ten entities, each ten of the one before: 10^10 letters in the name.
    QByteArray xml = "<!DOCTYPE p [<!ENTITY a \"aaaaaaaaaa\">";
    for (char entity = 'b', previous = 'a'; entity <= 'j'; previous = entity++) {
        xml += QByteArray("<!ENTITY ") + entity + " \"";
        for (int i = 0; i < 10; ++i) xml += QByteArray("&") + previous + ";";
        xml += "\">";
    }
    return xml + "]><p><name>&j;</name><palette>4</palette></p>";
}

QByteArray Deep() {
    QByteArray xml = "<p><palette>4</palette>";
    for (int i = 0; i < 100000; ++i) xml += "<a>";
    for (int i = 0; i < 100000; ++i) xml += "</a>";
    return xml + "</p>";
}

// The pattern hostile::BigBinaryPattern holds.
modGlobals::PatternRecord BigBinaryPattern() {
    modGlobals::PatternRecord pattern;
    pattern.Image = QString(1024, QLatin1Char('9'));
    pattern.Name = QStringLiteral("Big");
    pattern.Palette = 7;
    return pattern;
}

// Things at a path that are not files; each gives what undoes it.
using Undo = std::function<void()>;
Undo Fifo(const QString& path) {
    EXPECT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // A writer that never writes: a reader's open would wait for none.
    const int writer = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
    EXPECT_GE(writer, 0);
    return [writer] { ::close(writer); };
}
Undo LinkTo(const char* target, const QString& path) {
    EXPECT_TRUE(QFile::link(QString::fromLatin1(target), path));
    return {};
}
Undo Folder(const QString& path) {
    EXPECT_TRUE(QDir().mkdir(path));
    return {};
}

QByteArray Random(qsizetype size) {
    std::mt19937 random(20261222);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes) byte = char(random() & 0xFF);
    return bytes;
}

struct Hostile {
    const char* name; // the file's name, which decides the loader
    // The file's bytes; `folder` is where it lies, for one that names another.
    std::function<QByteArray(const QString& folder)> bytes;
    QStringList messages;
    // In place of bytes: makes what lies at the path, not a file.
    std::function<Undo(const QString& path)> make = {};
    // The pattern the file holds, for one that opens; nothing for one that
    // changes nothing.
    std::function<modGlobals::PatternRecord()> opens = {};
    friend void PrintTo(const Hostile& h, std::ostream* out) { *out << h.name; }
};

QString AccessError(const char* why) {
    return LoadError(75, QStringLiteral("Path/File access error: ") + QString::fromLatin1(why));
}

class HostileFile : public OpenSession, public testing::WithParamInterface<Hostile> {};

TEST_P(HostileFile, EndsInItsMessageAndChangesNothing) {
    const Hostile& file = GetParam();
    StartUp();
    Open(QStringLiteral(QUILTMARK_TEST_DATA "/patterns/roses.qmp"));
    ASSERT_TRUE(messages.isEmpty());
    ASSERT_EQ(CurPattern.Name, QStringLiteral("Roses"));
    const modGlobals::PatternRecord before = CurPattern;
    WriteFile(QStringLiteral("secret.txt"), kSecret.toLatin1());

    const QString path = folder.filePath(QString::fromLatin1(file.name));
    const Undo undo = file.make ? file.make(path) : Undo{};
    if (!file.make) WriteFile(QString::fromLatin1(file.name), file.bytes(folder.path()));
    Open(path);
    if (undo) undo();

    EXPECT_EQ(messages, file.messages);
    const modGlobals::PatternRecord after = file.opens ? file.opens() : before;
    EXPECT_EQ(CurPattern, after);
    EXPECT_EQ(MainForm().txtName.Text(), after.Name);
    for (const QString& seen : {CurPattern.Name, CurPattern.Image.Value(),
                                MainForm().txtName.Text(), messages.join(QLatin1Char('|'))})
        EXPECT_FALSE(seen.contains(kSecret));
    // Still usable: no chooser left over, a palette step works, and a
    // pattern file opens.
    EXPECT_FALSE(forms::IsLoaded<frmHearthify>());
    EXPECT_TRUE(MainForm().Enabled());
    ClickAt(kPalIncCentre);
    EXPECT_EQ(MainForm().lblPal.Caption(), QString::number(after.Palette + 1));
    messages.clear();
    Open(QStringLiteral(QUILTMARK_TEST_DATA "/patterns/heart.qmp"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(MainForm().txtName.Text(), QStringLiteral("Heart"));
}

QByteArray Entity(const QString& folder, const char* before, const char* use) {
    const QByteArray url = "file://" + folder.toUtf8() + "/secret.txt";
    return QByteArray(before) + "<!DOCTYPE pattern [<!ENTITY secret SYSTEM \"" + url + "\">" +
           "<!ENTITY % outside SYSTEM \"" + url + "\">%outside;]>" + use;
}

// A test's name from its file's: letters and digits, "_" for the rest.
std::string TestName(const testing::TestParamInfo<Hostile>& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

std::vector<Hostile> HostileFiles() {
    return {
        Hostile{"empty.qmp", [](const QString&) { return QByteArray(); }, {kNotValid}},
        Hostile{"random.qmp", [](const QString&) { return Random(10 * 1000 * 1000); }, {kNotValid}},
        // A document type declaration first: its first node has no children,
        // so nothing is read and the file it names is never opened.
        Hostile{"entity.qmp",
                [](const QString& folder) {
                    return Entity(folder, "",
                                  "<pattern><name>&secret;</name><image>&secret;</image>"
                                  "<palette>4</palette></pattern>");
                },
                {}},
        Hostile{"declared-entity.qmp",
                [](const QString& folder) {
                    return Entity(folder, "<?xml version=\"1.0\"?>",
                                  "<pattern><name>&secret;</name></pattern>");
                },
                {}},
        // Past the parser's limits: not taken as XML, and not a binary record.
        Hostile{"laughs.qmp", [](const QString&) { return Laughs(); }, {kNotValid}},
        Hostile{"deep.qmp", [](const QString&) { return Deep(); }, {kNotValid}},
        // Past the bounds of the XML form, each met by the pass before the
        // parser; each is refused at once, in little memory.
        Hostile{"attributes.qmp",
                [](const QString&) { return hostile::Attributes(80000); },
                {kNotValid}},
        Hostile{
            "siblings.qmp", [](const QString&) { return hostile::Siblings(1000000); }, {kNotValid}},
        Hostile{"empty-elements.qmp",
                [](const QString&) { return hostile::EmptyElements(64 * 1024 * 1024); },
                {kNotValid}},
        Hostile{"long-name.qmp",
                [](const QString&) { return hostile::LongName(10 * 1000 * 1000); },
                {kNotValid}},
        // Too large for the XML form: its first record is read, and no more.
        Hostile{"big.qmp",
                [](const QString&) { return hostile::BigBinaryPattern(70 * 1000 * 1000); },
                {},
                {},
                BigBinaryPattern},
        // Not files: refused before anything is read from them.
        Hostile{"x.qmp", {}, {AccessError("x.qmp is a pipe, not a file")}, Fifo},
        Hostile{"z.qmp",
                {},
                {AccessError("z.qmp is a device, not a file")},
                [](const QString& path) { return LinkTo("/dev/zero", path); }},
        Hostile{"d.qmp", {}, {AccessError("d.qmp is a folder")}, Folder},
        Hostile{"x.jpg", {}, {AccessError("x.jpg is a pipe, not a file")}, Fifo},
        Hostile{"z.jpg",
                {},
                {AccessError("z.jpg is a device, not a file")},
                [](const QString& path) { return LinkTo("/dev/zero", path); }},
        // Cut in its compressed data, which Qt's reader fills in grey with
        // only a warning; and cut before the data begins.
        Hostile{"truncated.jpg",
                [](const QString&) {
                    const QByteArray jpeg = Encoded(Photo(200, 150), "jpeg");
                    return jpeg.left(jpeg.size() / 2);
                },
                {InvalidPicture(
                    "truncated.jpg",
                    "its data is broken (Corrupt JPEG data: premature end of data segment)")}},
        Hostile{"headers-only.jpg",
                [](const QString&) { return Encoded(Photo(200, 150), "jpeg").left(400); },
                {InvalidPicture("headers-only.jpg", "Unable to read image data")}},
        Hostile{"lying.bmp",
                [](const QString&) { return LyingBmp(60000, 60000); },
                {TooLarge("lying.bmp", 60000, 60000)}},
        // Stored top down, with a negative height.
        Hostile{"upside-down.bmp",
                [](const QString&) { return LyingBmp(8200, -8200); },
                {TooLarge("upside-down.bmp", 8200, 8200)}},
        Hostile{"bomb.gif",
                [](const QString&) { return GifClaiming(20000, 20000); },
                {TooLarge("bomb.gif", 20000, 20000)}},
        // Qt's reader reports the frame's 1 x 1 but makes the screen's size.
        Hostile{"screen.gif",
                [](const QString&) { return GifClaiming(8200, 1); },
                {TooLarge("screen.gif", 8200, 8200)}},
        // Qt's GIF reader gives back the part decoded before the fault as if
        // it were the whole picture, the rest black.
        Hostile{"not-a-colour-first.gif",
                [](const QString&) {
                    return gif::WithData(8, 8, gif::Pack({{4, 3}, {7, 3}, {6, 3}, {5, 3}}));
                },
                {InvalidPicture("not-a-colour-first.gif", "its data is broken or cut short")}},
        Hostile{"beyond-the-table.gif",
                [](const QString&) {
                    return gif::WithData(8, 8, gif::Pack({{4, 3}, {1, 3}, {7, 3}, {1, 3}, {5, 3}}));
                },
                {InvalidPicture("beyond-the-table.gif", "its data is broken or cut short")}},
        Hostile{"ends-early.gif",
                [](const QString&) {
                    return gif::WithData(8, 8, gif::Pack({{4, 3}, {1, 3}, {1, 3}, {5, 3}}));
                },
                {InvalidPicture("ends-early.gif", "its data is broken or cut short")}},
        Hostile{"cut.gif",
                [](const QString&) { return WhiteGif().left(WhiteGif().size() - 4); },
                {InvalidPicture("cut.gif", "its data is broken or cut short")}},
        Hostile{"note.bmp",
                [](const QString&) { return QByteArray("Just a note.\n"); },
                // The formats named are those decoded here (WebP and TIFF with
                // Qt's plugins for them).
                {InvalidPicture("note.bmp", QStringLiteral("the file holds no %1 picture")
                                                .arg(pictures::PictureFormatNames(u"or"))
                                                .toLatin1())}}};
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFile, testing::ValuesIn(HostileFiles()), TestName);

// Pictures cut short or broken where Qt's readers, or libjpeg-turbo's fast
// path, say nothing; the converter's tests take the same ones.
std::vector<Hostile> RefusedPictures() {
    std::vector<Hostile> files;
    for (const support::RefusedPicture& picture : support::RefusedPictures())
        files.push_back(Hostile{picture.name,
                                [bytes = picture.bytes](const QString&) { return bytes; },
                                {InvalidPicture(picture.name, picture.why)}});
    return files;
}

INSTANTIATE_TEST_SUITE_P(Pictures, HostileFile, testing::ValuesIn(RefusedPictures()), TestName);

// ---- Pasted -----------------------------------------------------------------
//
// A picture on the clipboard is decoded from its bytes as a file is: the
// same limits, the same messages, naming "the pasted picture".

// The message a paste gets for the picture that gives a file named `name`
// `fileMessage`.
QString AsPasted(const QString& fileMessage, const QString& name) {
    const QString loading = LoadError(481, QStringLiteral("Invalid picture: ")) + name;
    EXPECT_TRUE(fileMessage.startsWith(loading + QLatin1Char(':'))) << fileMessage.toStdString();
    return QStringLiteral("There was an error pasting.\r\n481: Invalid picture: the pasted "
                          "picture") +
           fileMessage.mid(loading.size());
}

// Puts `bytes` on the clipboard as a program offers a picture file there.
void OfferPicture(const QByteArray& bytes, const char* format) {
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(format), bytes);
    QGuiApplication::clipboard()->setMimeData(data);
}

// The hostile pictures that are files' bytes, each with its file's message
// as a paste gets it.
std::vector<Hostile> HostilePastes() {
    std::vector<Hostile> pastes;
    std::vector<Hostile> files = HostileFiles();
    for (Hostile& picture : RefusedPictures()) files.push_back(std::move(picture));
    for (Hostile& file : files) {
        const QString name = QString::fromLatin1(file.name);
        if (!file.bytes ||
            !pictures::HasPictureEnding(name, Qt::CaseInsensitive, pictures::Dot::Needed,
                                        pictures::Formats::Decoded))
            continue;
        for (QString& message : file.messages) message = AsPasted(message, name);
        pastes.push_back(std::move(file));
    }
    return pastes;
}

class HostilePaste : public OpenSession, public testing::WithParamInterface<Hostile> {};

TEST_P(HostilePaste, EndsInTheFilesMessageAndChangesNothing) {
    const Hostile& picture = GetParam();
    StartUp();
    Open(QStringLiteral(QUILTMARK_TEST_DATA "/patterns/roses.qmp"));
    const modGlobals::PatternRecord before = CurPattern;
    // Offered as PNG whatever it holds, as a program may: the bytes decide.
    OfferPicture(picture.bytes(folder.path()), "image/png");
    PasteCommand();

    EXPECT_EQ(messages, picture.messages);
    EXPECT_EQ(CurPattern, before);
    EXPECT_FALSE(forms::IsLoaded<frmHearthify>());
    EXPECT_FALSE(modGlobals::CurImport);
    EXPECT_TRUE(MainForm().Enabled());
}

INSTANTIATE_TEST_SUITE_P(Pictures, HostilePaste, testing::ValuesIn(HostilePastes()), TestName);

// Large pictures on the clipboard: what a file could bring in, a paste brings
// in (more pixels than Qt's own clipboard decode takes), and past the limit
// for files a paste gets the file's message.
TEST_F(OpenSession, ALargePastedPictureHasTheLimitsOfAFile) {
    StartUp();
    const struct {
        int width, height;
        const char* format;
        QStringList messages;
    } rows[] = {
        {5793, 5793, "image/png", {}}, // 33.6 million pixels
        {5793, 5793, "image/bmp", {}},
        {8192, 8193, "image/png", {AsPasted(TooLarge("x", 8192, 8193), QStringLiteral("x"))}},
    };
    for (const auto& row : rows) {
        messages.clear();
        // One bit a pixel keeps the file small and quick to make.
        QImage picture(row.width, row.height, QImage::Format_Mono);
        picture.fill(1);
        picture.setPixel(0, 0, 0);
        OfferPicture(Encoded(picture, QByteArray(row.format).mid(6).constData()), row.format);
        PasteCommand();
        EXPECT_EQ(messages, row.messages) << row.width << " x " << row.height << row.format;
        EXPECT_EQ(forms::IsLoaded<frmHearthify>(), row.messages.isEmpty()) << row.format;
        if (!forms::IsLoaded<frmHearthify>()) continue;
        const frmHearthify& chooser = forms::Instance<frmHearthify>();
        EXPECT_EQ(QSize(chooser.picTemp.ScalePixelWidth(), chooser.picTemp.ScalePixelHeight()),
                  QSize(row.width, row.height));
        EXPECT_EQ(GetPixel(chooser.picTemp.hDC(), 0, 0), 0x00000000u);
        EXPECT_EQ(GetPixel(chooser.picTemp.hDC(), 1, 0), 0x00FFFFFFu);
        forms::Instance<frmHearthify>().close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(MainForm().Enabled());
    }
}

// A load that fails once the reader has changed the pattern keeps what it
// read, undrawn (or drawn, when the palette bar refuses its palette), but
// that pattern is no file's any more: Ctrl+S and the close question cannot
// write it over the file shown, and Ctrl+Z brings that file's pattern back.
struct HalfRead {
    const char* name;
    QByteArray bytes;
    QString message;
    bool changes; // the reader changed the codes or the palette before the error
    // Ctrl+S asks where (else it refuses the palette, which the reader would)
    bool saveDialog;
    friend void PrintTo(const HalfRead& h, std::ostream* out) { *out << h.name; }
};

class HalfReadFile : public OpenSession, public testing::WithParamInterface<HalfRead> {};

TEST_P(HalfReadFile, IsNoFilesAndIsUndone) {
    const HalfRead& file = GetParam();
    StartActive();
    const QString good =
        WriteFile(QStringLiteral("good.qmp"),
                  ReadFile(QStringLiteral(QUILTMARK_TEST_DATA "/patterns/heart.qmp")));
    Open(good);
    const QByteArray goodBytes = ReadFile(good);
    const modGlobals::PatternRecord opened = CurPattern;
    const QImage shown = Grab();
    const std::size_t steps = modGlobals::PatternHistory.UndoCount();

    Open(WriteFile(QStringLiteral("bad.qmp"), file.bytes));
    EXPECT_EQ(messages, QStringList{file.message});
    EXPECT_EQ(MainForm().txtName.Text(), QStringLiteral("Heart"));
    if (!file.changes) {
        EXPECT_EQ(MainForm().Caption(), QStringLiteral("good.qmp - Quiltmark"));
        EXPECT_EQ(modGlobals::PatternHistory.UndoCount(), steps);
        return;
    }
    EXPECT_NE(CurPattern.Image, opened.Image); // the reader's codes, kept
    EXPECT_EQ(MainForm().Caption(), QStringLiteral("*Untitled - Quiltmark"));
    messages.clear();
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saveUses.size(), file.saveDialog ? 1u : 0u);
    EXPECT_EQ(messages.size(), file.saveDialog ? 0 : 1);
    MainForm().imgClose_Click();
    EXPECT_EQ(questions, QStringList{QStringLiteral("Save changes to the pattern?")});
    EXPECT_EQ(ReadFile(good), goodBytes);

    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(CurPattern, opened);
    EXPECT_EQ(MainForm().Caption(), QStringLiteral("good.qmp - Quiltmark"));
    EXPECT_EQ(Grab(), shown);
}

QByteArray Twos() {
    return "<image>" + QByteArray(1024, '2') + "</image>";
}

INSTANTIATE_TEST_SUITE_P(
    Files, HalfReadFile,
    testing::Values(
        HalfRead{"codes_then_words",
                 "<pattern><name>Bad</name>" + Twos() + "<palette>abc</palette></pattern>",
                 LoadError(13, QStringLiteral("Type mismatch")), true, true},
        HalfRead{"codes_then_palette_17", "<pattern>" + Twos() + "<palette>17</palette></pattern>",
                 LoadError(9, QStringLiteral("Subscript out of range")), true, false},
        HalfRead{"words_first", "<pattern><palette>abc</palette>" + Twos() + "</pattern>",
                 LoadError(13, QStringLiteral("Type mismatch")), false, false}),
    [](const testing::TestParamInfo<HalfRead>& info) { return std::string(info.param.name); });

// The well-formed GIF the broken ones are made like is taken.
TEST_F(OpenSession, WholeGifMadeLikeTheBrokenOnesIsImported) {
    StartUp();
    Open(WriteFile(QStringLiteral("white.gif"), WhiteGif()));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(forms::IsLoaded<frmHearthify>());
}

// A name longer than a line edit holds by default (32 767 characters) is
// shown, and saved, whole: no cut, and no change that the title would mark.
testing::AssertionResult ShowsName(const QString& name) {
    const QString shown = MainForm().txtName.Text();
    if (shown == name) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the name box holds " << shown.size() << " of the " << name.size() << " characters";
}

TEST_F(OpenSession, ALongNameIsShownAndSavedWhole) {
    QString name;
    for (int i = 0; name.size() < 40000; ++i) name += QStringLiteral("Tulip %1 ").arg(i);
    const QByteArray latin = name.toLatin1();
    const QByteArray image(1024, '6');
    const struct {
        const char* file;
        QByteArray bytes;
    } forms[] = {
        {"long.qmp", "<pattern><name>" + latin + "</name><palette>4</palette><image>" + image +
                         "</image></pattern>"},
        {"long-binary.qmp", support::BinaryPattern(image, latin, 4)},
    };
    StartUp();
    for (const auto& form : forms) {
        const QString path = WriteFile(QString::fromLatin1(form.file), form.bytes);
        Open(path);
        ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(ShowsName(name)) << form.file;
        EXPECT_EQ(MainForm().Caption(), QString::fromLatin1(form.file) + " - Quiltmark");
        // Saved over itself, and opened again after another file.
        ASSERT_TRUE(SaveCommand(SaveTo::CurrentFile)) << form.file;
        Open(QStringLiteral(QUILTMARK_TEST_DATA "/patterns/heart.qmp"));
        Open(path);
        EXPECT_TRUE(ShowsName(name)) << form.file;
        EXPECT_TRUE(ReadFile(path).contains(latin)) << form.file;
    }
}

} // namespace
