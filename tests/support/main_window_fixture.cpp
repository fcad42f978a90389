/*
 * Gives each test a main window in a temporary program folder. SetUp points the program at that
 * folder, puts the library and palettes.dat there and clears the current pattern, so a test can
 * replace either file before StartUp loads the form. Clicks and keys then go to the form as Qt
 * test events, and Grab reads its pixels back. TearDown unloads the form before it restores the
 * program folder and library search.
 */
#include "tests/support/main_window_fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include "designer/state/modGlobals.h"
#include "platform/core/declared_function.h"
#include "platform/forms/runtime.h"

QByteArray BuiltPalettesFile() {
    QFile file(QStringLiteral(QUILTMARK_PROGRAM_DIR "/palettes.dat"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

COLORREF At(const QImage& image, int x, int y) {
    const QRgb pixel = image.pixel(x, y);
    return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

// qRgb sets alpha to 0xFF, as in the RGB32 image from Grab, so the two compare directly: RGB(255,
// 0, 0) is 0x000000FF and becomes 0xFFFF0000.
QRgb Shown(COLORREF colour) {
    return qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

void MainWindow::SetUp() {
    ASSERT_TRUE(folder.isValid());
    core::SetProgramFolderForTesting(folder.path());
    // Only the folder's own library: a test can make it missing.
    core::SetLibrarySearchForTesting(core::LibrarySearch::ProgramFolderOnly);
    LinkLibrary(QStringLiteral(QUILTMARK_PROGRAM_DIR "/") + core::LibraryFileName("quiltmark"));
    WritePalettes(BuiltPalettesFile());
    // The pattern is global and outlives the form, so one test's pattern would carry into the
    // next.
    modGlobals::CurPattern = {};
}

void MainWindow::TearDown() {
    if (forms::IsLoaded<frmMain>()) MainForm().Unload();
    // Deferred deletions wait for an event loop; they are carried out here, while the test's
    // folder is still the program folder.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    core::SetProgramFolderForTesting({});
    core::SetLibrarySearchForTesting(core::LibrarySearch::ProgramFolderThenSystem);
}

void MainWindow::WritePalettes(const std::optional<QByteArray>& bytes) {
    const QString path = folder.filePath(QStringLiteral("palettes.dat"));
    QFile::remove(path);
    if (!bytes) return;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(*bytes), bytes->size());
}

void MainWindow::LinkLibrary(const QString& path) {
    const QString link = folder.filePath(core::LibraryFileName("quiltmark"));
    // Neither link nor copy replaces an existing file, so the one from SetUp has to go first.
    QFile::remove(link);
#ifdef _WIN32
    // A link there is a shell shortcut, which the loader does not follow.
    ASSERT_TRUE(QFile::copy(path, link)) << path.toStdString();
#else
    ASSERT_TRUE(QFile::link(path, link)) << path.toStdString();
#endif
}

frmMain& MainWindow::StartUp() {
    frmMain& form = MainForm();
    form.Show();
    return form;
}

QImage MainWindow::Grab() {
    return MainForm().grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void MainWindow::ClickAt(QPoint at, Qt::MouseButton button) {
    QTest::mouseClick(&MainForm(), button, {}, at);
}

frmMain& MainWindow::StartActive() {
    frmMain& form = StartUp();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    return form;
}

void MainWindow::Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, modifiers);
    QCoreApplication::processEvents();
}

void MainWindow::FocusNameBox() {
    QTest::mouseClick(MainForm().txtName.findChild<QWidget*>(), Qt::LeftButton);
    ASSERT_EQ(MainForm().ActiveControl(), &MainForm().txtName);
}
