// The main window's keyboard: the focus on the grid at start and after Enter
// or Escape in the name box, the file commands' keys everywhere, the name
// box's own keys, and the clipboard's Ctrl+C and Ctrl+V.
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QMimeData>
#include <QTest>

#include "designer/import/frmHearthify.h"
#include "designer/import/import_session.h"
#include "designer/state/current_file.h"
#include "designer/state/modGlobals.h"
#include "patterns/pattern_text.h"
#include "tests/support/open_session.h"

namespace {

using modGlobals::CurPattern;

using Keyboard = OpenSession;

// Return and Escape both hand the focus back to the grid and leave the typed text alone, so
// neither key acts as an undo.
TEST_F(Keyboard, TheGridHasTheFocusAtStartAndAfterEnterOrEscapeInTheNameBox) {
    frmMain& form = StartActive();
    EXPECT_EQ(form.ActiveControl(), &form.picEdit);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        FocusNameBox();
        Press(Qt::Key_A);
        Press(key);
        EXPECT_EQ(form.ActiveControl(), &form.picEdit) << key;
    }
    // The box is not cleared between the two turns, so each adds one "a"; had Escape taken its
    // typing back, only one would be left.
    EXPECT_EQ(form.txtName.Text(), QStringLiteral("aa"));
    // A click on the grid takes the focus from the name box too.
    FocusNameBox();
    ClickAt(kGridAt + QPoint(50, 50));
    EXPECT_EQ(form.ActiveControl(), &form.picEdit);
}

TEST_F(Keyboard, FileCommandsWorkWhereverTheFocusIs) {
    StartActive();
    // The first turn runs with the focus on the grid, where StartActive leaves it, the second with
    // it in the name box.
    for (bool inNameBox : {false, true}) {
        if (inNameBox) FocusNameBox();
        // Both recorders are emptied in each turn, so the counts below belong to this turn alone.
        dialogFolders.clear();
        saveUses.clear();
        Press(Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(dialogFolders.size(), 1) << inNameBox;
        // With no current file, Ctrl+S is Save Pattern too.
        Press(Qt::Key_S, Qt::ControlModifier);
        Press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        // One use came from Ctrl+S and one from Ctrl+Shift+S.
        EXPECT_EQ(saveUses.size(), 2u) << inNameBox;
    }
    // The keys went to no one else.
    EXPECT_EQ(MainForm().txtName.Text(), QString());

    // Ctrl+S over the current file, without the dialog.
    const QString heart = CopyPatternFixture(QStringLiteral("heart.qmp"));
    Open(heart);
    FocusNameBox();
    // The typed x joins the loaded name "Heart". The save must take the name from the box while it
    // still has the focus, so the file has to read "Heartx".
    Press(Qt::Key_X);
    saveUses.clear();
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(saveUses.empty());
    EXPECT_TRUE(ReadFile(heart).contains("<name>Heartx</name>"));
    // A save over the current file also ends the changed state.
    EXPECT_FALSE(modGlobals::PatternChanged());
}

TEST_F(Keyboard, TheNameBoxKeepsItsOwnClipboardKeys) {
    StartActive();
    const modGlobals::PatternRecord before = CurPattern;
    // This is a whole valid pattern in palette 9, so the paste would replace the current one if
    // the window took the key. Text that is no pattern would prove nothing here.
    SetClipboardText(patterns::PatternText(QString(1024, QLatin1Char('3')), 9));
    FocusNameBox();
    MainForm().txtName.SetText(QStringLiteral("Tulip"));
    Press(Qt::Key_V, Qt::ControlModifier);
    // The paste lands after "Tulip", and the pattern's text begins with its codes. Only the start
    // is compared.
    EXPECT_TRUE(MainForm().txtName.Text().startsWith(QLatin1String("Tulip333")));
    EXPECT_EQ(CurPattern, before);
}

TEST_F(Keyboard, CopyPutsThePatternAsTheGridsPictureAndAsText) {
    StartActive();
    Open(CopyPatternFixture(QStringLiteral("roses.qmp")));
    Press(Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Fatal, because the next lines read through the pointer.
    ASSERT_NE(data, nullptr);
    // 5 is the palette stored in roses.qmp.
    EXPECT_EQ(data->text(), patterns::PatternText(CurPattern.Image.Value(), 5));
    const QImage picture = qvariant_cast<QImage>(data->imageData());
    // QImage's comparison also looks at the format, so the picture is brought to the window's
    // RGB32 first. The side of 321 is 32 cells of 10 pixels and one pixel more.
    EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32),
              Grab().copy(kGridAt.x(), kGridAt.y(), 321, 321));
}

TEST_F(Keyboard, PastedTextReplacesThePatternWhichHasNoFileThen) {
    StartActive();
    Open(CopyPatternFixture(QStringLiteral("roses.qmp")));
    // The upper 16 rows hold colour 2 and the lower 16 colour E, 1024 codes together, so the order
    // of the codes is tested too.
    const QString codes = QString(512, QLatin1Char('2')) + QString(512, QLatin1Char('E'));
    SetClipboardText(patterns::PatternText(codes, 11));
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(CurPattern.Image.Value(), codes);
    EXPECT_EQ(CurPattern.Palette, 11);
    EXPECT_EQ(MainForm().lblPal.Caption(), QStringLiteral("11"));
    // The paste replaces the codes and the palette but leaves the name.
    EXPECT_EQ(MainForm().txtName.Text(), QStringLiteral("Roses"));
    EXPECT_TRUE(modGlobals::CurFile.isEmpty());
    EXPECT_EQ(MainForm().Caption(), QStringLiteral("*Untitled - Quiltmark"));
    // The point (5, 5) is inside the first cell, whose code is 2.
    EXPECT_EQ(At(Grab(), kGridAt.x() + 5, kGridAt.y() + 5), palettes::PaletteColour(11, 2));

    // Copied and pasted back: the same pattern.
    const modGlobals::PatternRecord pasted = CurPattern;
    Press(Qt::Key_C, Qt::ControlModifier);
    // The pasted pattern is not saved, so opening another file asks about it; the answer must be
    // ready before Open.
    answers = {forms::Answer::Discard};
    Open(CopyPatternFixture(QStringLiteral("heart.qmp")));
    // Without heart.qmp truly in place, the comparison after the paste would pass even if nothing
    // had been pasted.
    ASSERT_EQ(MainForm().txtName.Text(), QStringLiteral("Heart"));
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(CurPattern.Image, pasted.Image);
    EXPECT_EQ(CurPattern.Palette, pasted.Palette);

    // Other text changes nothing.
    const modGlobals::PatternRecord before = CurPattern;
    SetClipboardText(QStringLiteral("Roses are red"));
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(CurPattern, before);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Keyboard, APastedPictureOpensTheFittingChooser) {
    StartActive();
    // Unequal sides, so that a swapped width and height would show.
    QImage picture(20, 10, QImage::Format_ARGB32);
    picture.fill(qRgba(255, 0, 0, 255));
    SetClipboardPicture(picture);
    Press(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(forms::IsLoaded<frmHearthify>());
    frmHearthify& chooser = forms::Instance<frmHearthify>();
    EXPECT_FALSE(MainForm().Enabled());
    EXPECT_EQ(chooser.picTemp.ScalePixelWidth(), 20);
    EXPECT_EQ(chooser.picTemp.ScalePixelHeight(), 10);
    EXPECT_EQ(Square(chooser.picStretch.hDC()).pixel(5, 5), qRgb(255, 0, 0));
    ASSERT_TRUE(modGlobals::CurImport);
    EXPECT_TRUE(modGlobals::CurImport->Pasted());
    EXPECT_TRUE(modGlobals::CurImport->PastedBytes.isEmpty()); // let go once decoded

    // The next import from a file takes the file's picture.
    chooser.Unload();
    // The chooser's opening disabled the main window; the test enables it by hand before the next
    // command.
    MainForm().SetEnabled(true);
    // Blue against the pasted red: a picture left over from the paste would be seen at once.
    Open(WritePicture(QStringLiteral("blue.bmp"), 8, 8, qRgb(0, 0, 255)));
    EXPECT_EQ(Square(forms::Instance<frmHearthify>().picStretch.hDC()).pixel(5, 5),
              qRgb(0, 0, 255));
}

TEST_F(Keyboard, APictureTooLargeIsRefusedWithAMessage) {
    StartActive();
    // 8193 x 8193 pixels of one bit each: over the limit, in 8 MB.
    QImage huge(8193, 8193, QImage::Format_Mono);
    // QImage pads each line to four bytes, so 8193 bits take 1028 bytes and the whole picture
    // about 8.4 million. At four bytes a pixel it would need some 268 million.
    huge.fill(0);
    SetClipboardPicture(huge);
    Press(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QLatin1String(
        "There was an error pasting.\r\n481: Invalid picture: the pasted picture: its size")))
        << messages[0].toStdString();
    // A refused picture opens no chooser, so the main window must not be left disabled.
    EXPECT_FALSE(forms::IsLoaded<frmHearthify>());
    EXPECT_TRUE(MainForm().Enabled());
}

} // namespace
