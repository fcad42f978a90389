// Files handed to the designer from outside: names that name nothing or a
// folder, several names at once, dropped URLs, and drops on the main window.
// (The dispatch by the ending is open_command_test's table.)
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "designer/files/open_command.h"
#include "designer/files/save_command.h"
#include "designer/import/frmHearthify.h"
#include "designer/import/import_session.h"
#include "designer/state/current_file.h"
#include "designer/state/modGlobals.h"
#include "platform/core/binary_file.h"
#include "platform/core/native_name.h"
#include "tests/support/open_session.h"
#include "tests/support/pattern_files.h"
#include "tests/support/pictures.h"
#include "tests/support/temporary_folder.h"

namespace {

using modGlobals::CurPattern;

// The palette number is the mark by which the tests tell one file from another: each file gets its
// own, and CurPattern.Palette then shows which one was loaded.
QByteArray Pattern(int palette) {
    return support::BinaryPattern(QByteArray(1024, '2'), "Handed", palette);
}

// Runs the test in the test's folder, so that names can be relative.
class HandedIn : public OpenSession {
  protected:
    // The working folder belongs to the whole process, so the old one is kept for TearDown to put
    // back. The base class goes first.
    void SetUp() override {
        OpenSession::SetUp();
        m_folder = QDir::currentPath();
        QDir::setCurrent(folder.path());
    }
    // Leaves the folder before its tree is removed, so that the process doesn't stand in a deleted
    // folder. The removal takes the path as bytes, since tests here create entries whose names are
    // no valid UTF-8.
    void TearDown() override {
        QDir::setCurrent(m_folder);
        OpenSession::TearDown();
        // Names that are not UTF-8 too.
        support::RemoveFolderTree(QFile::encodeName(folder.path()));
    }

  private:
    QString m_folder;
};

TEST_F(HandedIn, TheNextOpenStartsInTheFolderOfTheNameHandedIn) {
    StartUp();
    QDir(folder.path()).mkdir(QStringLiteral("sub"));
    WriteFile(QStringLiteral("sub/one.qmp"), Pattern(4));
    OpenHandedIn(QStringLiteral("sub/one.qmp")); // relative to the working folder
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(CurPattern.Palette, 4);
    // CurFile holds the full path although a relative name was handed in, so it doesn't depend on
    // the working folder later.
    EXPECT_EQ(modGlobals::CurFile, folder.filePath(QStringLiteral("sub/one.qmp")));

    Open(WriteFile(QStringLiteral("two.qmp"), Pattern(5)));
    ASSERT_EQ(dialogFolders.size(), 1);
    // The dialog's start is recorded as it opens, before the choice takes effect: it is the folder
    // of sub/one.qmp, although two.qmp, the file chosen there, lies one level up.
    EXPECT_EQ(dialogFolders[0], folder.filePath(QStringLiteral("sub")));
    EXPECT_EQ(dialogNames[0], QStringLiteral("one.qmp"));
}

TEST_F(HandedIn, NameOfNothingOrOfAFolderIsRefusedAndChangesNothing) {
    StartUp();
    // A folder with a pattern's ending: the ending alone would pass it as a pattern, so the
    // refusal has to come from what the name stands for.
    QDir(folder.path()).mkdir(QStringLiteral("album.qmp"));
    const struct {
        QString name;
        QString message;
    } rows[] = {
        {QStringLiteral("missing.qmp"),
         LoadError(53, QStringLiteral("File not found: missing.qmp"))},
        {QStringLiteral("missing.jpg"),
         LoadError(53, QStringLiteral("File not found: missing.jpg"))},
        {QStringLiteral("album.qmp"),
         QStringLiteral("Only files can be opened: album.qmp is a folder.")},
    };
    const modGlobals::PatternRecord before = CurPattern;
    for (const auto& row : rows) {
        messages.clear();
        OpenHandedIn(row.name);
        EXPECT_EQ(messages, QStringList{row.message}) << row.name.toStdString();
        // A cancelled dialog, opened just to record where it would start. A refused name must not
        // become the starting folder; takeLast() also empties the list for the next row.
        Open(std::nullopt);
        EXPECT_EQ(dialogFolders.takeLast(), QString()) << row.name.toStdString();
        EXPECT_FALSE(forms::IsLoaded<frmHearthify>()) << row.name.toStdString();
        EXPECT_EQ(CurPattern, before) << row.name.toStdString();
    }
}

TEST_F(HandedIn, OfSeveralNamesTheFirstIsOpenedAndTheOthersNamedOnStandardError) {
    StartUp();
    WriteFile(QStringLiteral("first.qmp"), Pattern(6));
    testing::internal::CaptureStderr();
    // The second and third files are never created. They are reported as not opened rather than as
    // not found, so the names after the first are not looked up.
    OpenFirstHandedIn(
        {QStringLiteral("first.qmp"), QStringLiteral("second.qmp"), QStringLiteral("third.jpg")});
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CurPattern.Palette, 6);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(errors, "quiltmark: second.qmp not opened: the designer opens one file at a time\n"
                      "quiltmark: third.jpg not opened: the designer opens one file at a time\n");
}

TEST_F(HandedIn, DroppedURLThatIsNoFileIsRefusedTheOthersNamedOnStandardError) {
    StartUp();
    const QString file = WriteFile(QStringLiteral("file.qmp"), Pattern(7));
    const modGlobals::PatternRecord before = CurPattern;
    testing::internal::CaptureStderr();
    // The web address comes first and uses up the single opening: the pattern behind it is a good
    // file, yet it is named as not opened instead of taking the refused one's place.
    OpenDropped({QUrl(QStringLiteral("https://example.org/x.qmp")), QUrl::fromLocalFile(file)});
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages, QStringList{QStringLiteral(
                            "Only files can be opened: https://example.org/x.qmp is not a local "
                            "file.")});
    EXPECT_EQ(CurPattern, before);
    EXPECT_EQ(errors, "quiltmark: " + file.toStdString() +
                          " not opened: the designer opens one file at a time\n");
}

// ---- Dropped on the main window ---------------------------------------------

// Drops `urls` on the main window at `at` as Qt hands a drop over; whether
// the window took it.
bool DropOnMainWindow(const QList<QUrl>& urls, QPoint at) {
    // Both events keep a pointer to this object and no copy, so it has to outlive them.
    QMimeData data;
    data.setUrls(urls);
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent() delivers at once, so the answer can be read from the event afterwards. The drop
    // is sent even if the enter was refused, which tests both handlers; the result is true only if
    // both accepted.
    QCoreApplication::sendEvent(&MainForm(), &enter);
    QDropEvent drop(at, offered, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&MainForm(), &drop);
    QCoreApplication::processEvents();
    return enter.isAccepted() && drop.isAccepted();
}

TEST_F(HandedIn, FileDroppedOnTheMainWindowIsOpenedButNotWhileAChooserIsOpen) {
    StartUp();
    // The ending is in capitals, so this also shows that a picture is recognised whatever the case
    // of its ending.
    const QString photo = WritePicture(QStringLiteral("PHOTO.JPG"), 8, 8, qRgb(0, 128, 0), "jpeg");
    const QString pattern = WriteFile(QStringLiteral("dropped.qmp"), Pattern(8));

    EXPECT_TRUE(DropOnMainWindow({QUrl::fromLocalFile(photo)}, kGridAt + QPoint(100, 100)));
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_TRUE(forms::IsLoaded<frmHearthify>());

    // With the import form loaded the drop is refused and the pattern stays unread. The same file
    // is dropped again below once the form is closed, which shows that the open form was the
    // reason, not the file.
    EXPECT_FALSE(DropOnMainWindow({QUrl::fromLocalFile(pattern)}, kGridAt + QPoint(100, 100)));
    EXPECT_NE(CurPattern.Palette, 8);

    forms::Instance<frmHearthify>().close(); // its close box: the main window comes back
    QCoreApplication::processEvents();
    ASSERT_TRUE(MainForm().Enabled());
    EXPECT_TRUE(DropOnMainWindow({QUrl::fromLocalFile(pattern)}, kGridAt + QPoint(100, 100)));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(CurPattern.Palette, 8);
    EXPECT_EQ(MainForm().txtName.Text(), QStringLiteral("Handed"));
}

// ---- Names whose bytes are not UTF-8 -----------------------------------------

// A file at a name given as bytes, relative to the test's folder; the name
// as the designer is handed it (core::DecodeNativeName).
QString WriteNative(const QString& folder, const QByteArray& name, const QByteArray& bytes) {
    // Joined as bytes and opened with the POSIX call, because a byte such as F6 on its own has no
    // faithful form in the QString that QFile takes.
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(fd, 0) << path.constData();
    EXPECT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
    return core::DecodeNativeName(path);
}

QByteArray ReadNative(const QString& path) {
    QFile file;
    // This check doesn't stop the test. If the open fails, readAll() gives an empty array, and a
    // caller looking for text in it fails too.
    EXPECT_TRUE(core::OpenRegularFile(path, file)) << core::ShownName(path).toStdString();
    return file.readAll();
}

QUrl NativeUrl(const QString& path) {
    // Percent-encodes the name's own bytes, leaving the slashes: r, F6, se.qmp becomes r%F6se.qmp.
    // QUrl::fromLocalFile() would encode the string's characters as UTF-8 instead, which names
    // another file.
    return QUrl::fromEncoded("file://" + core::EncodeNativeName(path).toPercentEncoding("/"));
}

// The ways a path reaches the designer, as the parameter of the NotUtf8 tests. A new value needs a
// case in both Hand() and WayName().
enum class Handed { Absolute, Relative, Dropped };

class NotUtf8 : public HandedIn, public testing::WithParamInterface<Handed> {
  protected:
    void Hand(const QString& path) {
        switch (GetParam()) {
        case Handed::Absolute:
            OpenHandedIn(path);
            break;
        case Handed::Relative:
            // Cuts off the test's folder and the slash after it, so `path` must lie under that
            // folder: for /tmp/x, /tmp/x/plain/a.qmp becomes plain/a.qmp. It resolves because
            // SetUp made that folder the working one.
            OpenHandedIn(path.mid(folder.path().size() + 1));
            break;
        case Handed::Dropped:
            // A failed ASSERT leaves only Hand(), not the calling test, which goes on to its own
            // checks.
            ASSERT_TRUE(DropOnMainWindow({NativeUrl(path)}, kGridAt + QPoint(100, 100)));
            break;
        }
        QCoreApplication::processEvents();
    }
};

// A pattern named in Latin-1 opens, its name shows, and Ctrl+S writes the
// same bytes. Qt's dialogs show it as U+FFFD and could not open it by
// that, so the Open dialog starts in its folder with no name chosen; Save As
// proposes the name by its bytes. A folder that is not UTF-8 either, which
// Qt's dialogs can neither show nor enter, gives them the folder above it.
TEST_P(NotUtf8, PatternOpensAndIsSavedUnderItsOwnName) {
    StartUp();
    const struct {
        QByteArray folder;
        QString shown; // where the dialogs start
    } layouts[] = {
        {"plain", folder.filePath(QStringLiteral("plain"))},
        {"caf\xE9", folder.path()},
    };
    for (const auto& layout : layouts) {
        const char* row = layout.folder.constData();
        ASSERT_EQ(
            ::mkdir((QFile::encodeName(folder.path()) + '/' + layout.folder).constData(), 0700), 0);
        // A hex escape in C++ takes in every hex digit that follows it, so the letter after \xF6
        // must not be one of a to f; the s here ends it.
        const QString path = WriteNative(folder.path(), layout.folder + "/r\xF6se.qmp", Pattern(9));
        const QByteArray native = core::EncodeNativeName(path);
        Hand(path);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(CurPattern.Palette, 9) << row;
        EXPECT_EQ(core::EncodeNativeName(modGlobals::CurFile), native) << row;
        // The caption shows the lone byte F6 as the Latin-1 letter it stands for, written here in
        // UTF-8 as C3 B6. That is for display; the line above checks that CurFile still gives the
        // original bytes.
        EXPECT_EQ(MainForm().Caption(), QString::fromUtf8("r\xC3\xB6se.qmp - Quiltmark")) << row;

        // The fixture's lists grow through the whole test, so each row clears them before it reads
        // entry 0.
        dialogFolders.clear();
        dialogNames.clear();
        Open(std::nullopt);
        ASSERT_EQ(dialogFolders.size(), 1) << row;
        EXPECT_EQ(dialogFolders[0], layout.shown) << row;
        EXPECT_EQ(dialogNames[0], QString()) << row;

        // The file was written with the name "Handed", so finding "Saved" in it proves that the
        // save reached this very file.
        MainForm().txtName.SetText(QStringLiteral("Saved"));
        EXPECT_TRUE(SaveCommand(SaveTo::CurrentFile)) << row;
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(ReadNative(path).contains("Saved")) << row;

        // Save As, taken as proposed: the same name where the dialog stood.
        saveUses.clear();
        SaveCommand(SaveTo::ChosenFile); // nothing chosen: a cancel
        ASSERT_EQ(saveUses.size(), 1u) << row;
        EXPECT_EQ(saveUses[0].Folder, layout.shown) << row;
        EXPECT_EQ(core::EncodeNativeName(saveUses[0].Name), "r\xF6se.qmp") << row;
        // In the "plain" row this is the file already open; in the other row it is a new file in
        // the folder above. The text "Saved as" tells this save from the earlier one, which left
        // "Saved" in the first.
        const QString savedAs = saveUses[0].Folder + '/' + saveUses[0].Name;
        nextSave = forms::CommonDialog::Choice{savedAs};
        MainForm().txtName.SetText(QStringLiteral("Saved as"));
        EXPECT_TRUE(SaveCommand(SaveTo::ChosenFile)) << row;
        // Without this the next row's first Save As, meant as a cancel, would take this choice
        // again.
        nextSave.reset();
        EXPECT_TRUE(ReadNative(savedAs).contains("Saved as")) << row;
    }
}

TEST_P(NotUtf8, PictureIsImportedFromItsOwnName) {
    StartUp();
    const QString path = WriteNative(folder.path(), "ph\xF6to.bmp",
                                     support::Encoded(QImage(8, 8, QImage::Format_RGB32), "bmp"));
    Hand(path);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(forms::IsLoaded<frmHearthify>());
    // Stops the test before CurImport is dereferenced below if no import was started. The names
    // are then compared as bytes.
    ASSERT_TRUE(modGlobals::CurImport);
    EXPECT_EQ(core::EncodeNativeName(modGlobals::CurImport->FileName),
              core::EncodeNativeName(path));
}

// Gives each parameter a readable ending for its test's name. GoogleTest wants these unique, not
// empty, and made of letters, digits or underscores.
std::string WayName(const testing::TestParamInfo<Handed>& info) {
    switch (info.param) {
    case Handed::Absolute:
        return "absolute";
    case Handed::Relative:
        return "relative";
    case Handed::Dropped:
        return "dropped";
    }
    return {};
}

INSTANTIATE_TEST_SUITE_P(Ways, NotUtf8,
                         testing::Values(Handed::Absolute, Handed::Relative, Handed::Dropped),
                         WayName);

// Messages and standard error write such bytes as \xNN.
TEST_F(HandedIn, NameThatIsNotUtf8IsShownWithItsBytes) {
    StartUp();
    OpenHandedIn(core::DecodeNativeName("m\xE9ssing.qmp"));
    // One byte, E9, is shown as four characters: a backslash, x, E and 9. The doubled backslash in
    // the literal stands for a single one.
    EXPECT_EQ(messages,
              QStringList{LoadError(53, QStringLiteral("File not found: m\\xE9ssing.qmp"))});

    // Plain text under a picture's ending: it goes to the picture import, which fails on its
    // content with 481, not 53. Only the start of the message is compared, since the reason
    // follows.
    const QString picture = WriteNative(folder.path(), "n\xF6te.bmp", "Just a note.\n");
    messages.clear();
    OpenHandedIn(picture);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(
        messages[0].startsWith(LoadError(481, QStringLiteral("Invalid picture: n\\xF6te.bmp: "))))
        << messages[0].toStdString();

    testing::internal::CaptureStderr();
    // The first name fails again as a picture, but that goes to the messages; standard error holds
    // just the line for the second name.
    OpenFirstHandedIn({picture, core::DecodeNativeName("sec\xF6nd.qmp")});
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "quiltmark: sec\\xF6nd.qmp not opened: the designer opens one file at a time\n");
}

} // namespace
