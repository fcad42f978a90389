// Files handed to the designer from outside: names that name nothing or a
// folder, several names at once, dropped URLs, and drops on the main window.
// (The dispatch by the ending is open_command_test's table.)
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>

#include "designer/files/open_command.h"
#include "designer/import/frmHearthify.h"
#include "designer/state/modGlobals.h"
#include "tests/support/open_session.h"
#include "tests/support/pattern_files.h"

namespace {

using modGlobals::CurPattern;

// A test gives each file its own palette number and reads it back from CurPattern to see which
// file was opened.
QByteArray Pattern(int palette) {
    return support::BinaryPattern(QByteArray(1024, '2'), "Handed", palette);
}

// Runs the test in the test's folder, so that names can be relative.
class HandedIn : public OpenSession {
  protected:
    // The base comes first, and the old working folder is noted before it is changed, so that
    // TearDown can go back to it.
    void SetUp() override {
        OpenSession::SetUp();
        m_folder = QDir::currentPath();
        QDir::setCurrent(folder.path());
    }
    // The working folder belongs to the whole process, so it is put back before the base tears
    // down; later tests would otherwise start in this test's folder.
    void TearDown() override {
        QDir::setCurrent(m_folder);
        OpenSession::TearDown();
    }

  private:
    QString m_folder;
};

TEST_F(HandedIn, NameIsTheDialogsChoiceForTheNextOpen) {
    StartUp();
    QDir(folder.path()).mkdir(QStringLiteral("sub"));
    WriteFile(QStringLiteral("sub/one.qmp"), Pattern(4));
    OpenHandedIn(QStringLiteral("sub/one.qmp")); // relative to the working folder
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(CurPattern.Palette, 4);
    // The name went in relative and is kept as a full path.
    EXPECT_EQ(MainForm().dlgMain.FileName, folder.filePath(QStringLiteral("sub/one.qmp")));

    Open(WriteFile(QStringLiteral("two.qmp"), Pattern(5)));
    // One entry shows that OpenHandedIn asked no dialog and only Open did. It also guards the
    // index below.
    ASSERT_EQ(dialogFolders.size(), 1);
    EXPECT_EQ(dialogFolders[0], folder.filePath(QStringLiteral("sub")));
}

TEST_F(HandedIn, NameOfNothingOrOfAFolderIsRefusedAndChangesNothing) {
    StartUp();
    // A folder with a pattern's ending: the ending alone must not get it opened.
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
        // A refused name does not become the dialog's choice, which is still empty from the start.
        EXPECT_EQ(MainForm().dlgMain.FileName, QString()) << row.name.toStdString();
        EXPECT_FALSE(forms::IsLoaded<frmHearthify>()) << row.name.toStdString();
        EXPECT_EQ(CurPattern, before) << row.name.toStdString();
    }
}

TEST_F(HandedIn, OfSeveralNamesTheFirstIsOpenedAndTheOthersNamedOnStandardError) {
    StartUp();
    // Only the first file exists. The other two are named on standard error and bring no message
    // about a missing file.
    WriteFile(QStringLiteral("first.qmp"), Pattern(6));
    // The capture has to begin before the call and is ended by GetCapturedStderr, which must run
    // before another capture starts.
    testing::internal::CaptureStderr();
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
    // The good file comes second and is still not opened: a refused first entry does not pass its
    // turn on.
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
    // sendEvent delivers at once, so the data can live on the stack. The drop is sent even after a
    // refused enter, and both must be accepted for true; processEvents then runs what the window
    // has queued.
    QMimeData data;
    data.setUrls(urls);
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&MainForm(), &enter);
    QDropEvent drop(at, offered, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&MainForm(), &drop);
    QCoreApplication::processEvents();
    return enter.isAccepted() && drop.isAccepted();
}

TEST_F(HandedIn, FileDroppedOnTheMainWindowIsOpenedButNotWhileAChooserIsOpen) {
    StartUp();
    // The ending is in capitals, and the picture still reaches the fitting chooser.
    const QString photo = WritePicture(QStringLiteral("PHOTO.JPG"), 8, 8, qRgb(0, 128, 0), "jpeg");
    const QString pattern = WriteFile(QStringLiteral("dropped.qmp"), Pattern(8));

    EXPECT_TRUE(DropOnMainWindow({QUrl::fromLocalFile(photo)}, kGridAt + QPoint(100, 100)));
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_TRUE(forms::IsLoaded<frmHearthify>());

    // The same spot as before, but the open chooser keeps the main window from taking the drop, so
    // palette 8 is not loaded.
    EXPECT_FALSE(DropOnMainWindow({QUrl::fromLocalFile(pattern)}, kGridAt + QPoint(100, 100)));
    EXPECT_NE(CurPattern.Palette, 8);

    forms::Instance<frmHearthify>().close(); // its close box: the main window comes back
    QCoreApplication::processEvents();
    // The second drop needs an enabled window, so the test stops here if closing the chooser did
    // not bring it back.
    ASSERT_TRUE(MainForm().Enabled());
    EXPECT_TRUE(DropOnMainWindow({QUrl::fromLocalFile(pattern)}, kGridAt + QPoint(100, 100)));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(CurPattern.Palette, 8);
    EXPECT_EQ(MainForm().txtName.Text(), QStringLiteral("Handed"));
}

} // namespace
