// A main window started up in a program folder of its own (a temporary
// folder holding a link to the real quiltmark library, on Windows a copy, and
// the palettes.dat the test chooses), and the pixels it shows.
#ifndef QUILTMARK_TESTS_SUPPORT_MAIN_WINDOW_FIXTURE_H
#define QUILTMARK_TESTS_SUPPORT_MAIN_WINDOW_FIXTURE_H

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include "designer/main/frmMain.h"
#include "platform/gdi/gdi.h"

// The palettes.dat that the build writes.
QByteArray BuiltPalettesFile();
// The window's pixel at (x, y) of an image, as a COLORREF.
COLORREF At(const QImage& image, int x, int y);
// A COLORREF as the pixel a grab shows.
QRgb Shown(COLORREF colour);

class MainWindow : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the folder's palettes.dat; nothing means no file.
    void WritePalettes(const std::optional<QByteArray>& bytes);
    // Puts a link to a library file (on Windows a copy) into the folder,
    // under the quiltmark library's file name.
    void LinkLibrary(const QString& path);

    // Loads frmMain (start-up) and shows it (Resize painting).
    frmMain& StartUp();
    // What the window shows now, all its controls included.
    QImage Grab();
    // Clicks the window at a point with a button, as the user would.
    void ClickAt(QPoint at, Qt::MouseButton button = Qt::LeftButton);

    // StartUp, then the window made the active one, so that keys go to the
    // control that has the focus.
    frmMain& StartActive();
    // A key as the user presses it: to the widget that has the focus.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
    // A click into the name box, which takes the focus.
    void FocusNameBox();

    QTemporaryDir folder;
};

// Where the controls lie, in pixels of the window.
constexpr QPoint kPreviewAt{38, 46};
constexpr QPoint kGridAt{104, 46};
constexpr QPoint kPalDecCentre{456, 34};
constexpr QPoint kPalIncCentre{514, 34};

#endif
