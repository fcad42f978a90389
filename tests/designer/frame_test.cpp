// The main window's frame: size and style, the tiled background, the black
// edge and the light green frames, and the parts that take no click.
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include "designer/state/modGlobals.h"
#include "tests/support/main_window_fixture.h"

namespace {

constexpr COLORREF kBlack = 0x00000000;
constexpr COLORREF kLightGreen = 0x0080FF80;

// The background tile's row r (0 to 57): one wooden plank.
COLORREF TileRow(int r) {
    if (r <= 2) return kBlack;
    if (r <= 5 || r >= 55) return RGB(161, 72, 27);
    return RGB(135, 65, 26);
}

TEST_F(MainWindow, WindowIsBorderlessFixedOutOfTheTaskBarAndCentred) {
    frmMain& form = StartUp();
    EXPECT_EQ(form.size(), QSize(528, 425));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_EQ(form.Caption(), QStringLiteral("Quiltmark"));
    const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((form.geometry().center() - middle).manhattanLength(), 2);
}

TEST_F(MainWindow, EdgeIsTheOutermostThreePixelsOnEverySide) {
    StartUp();
    const QImage shown = Grab();
    for (QPoint p : {QPoint(0, 0), QPoint(2, 200), QPoint(200, 2), QPoint(527, 424),
                     QPoint(525, 300), QPoint(300, 422), QPoint(527, 0), QPoint(0, 424)})
        EXPECT_EQ(At(shown, p.x(), p.y()), kBlack) << p.x() << ", " << p.y();
    EXPECT_EQ(At(shown, 3, 200), RGB(135, 65, 26)); // tile row 200 mod 58 = 26
    EXPECT_EQ(At(shown, 524, 300), TileRow(300 % 58));
    EXPECT_EQ(At(shown, 300, 421), TileRow(421 % 58));
}

TEST_F(MainWindow, TilesLineUpAtMultiplesOf58Pixels) {
    StartUp();
    const QImage shown = Grab();
    EXPECT_EQ(At(shown, 20, 58), kBlack);
    EXPECT_EQ(At(shown, 20, 61), RGB(161, 72, 27));
    // Columns with nothing over the background, from the edge to the edge.
    for (int x : {3, 430, 440})
        for (int y = 3; y <= 421; ++y)
            ASSERT_EQ(At(shown, x, y), TileRow(y % 58)) << x << ", " << y;
    // The tile is the same along every row: across tile columns too.
    for (int x = 3; x <= 524; ++x) ASSERT_EQ(At(shown, x, 420), TileRow(420 % 58)) << x;
}

TEST_F(MainWindow, LightGreenBandsHugThePreviewAndTheGrid) {
    StartUp();
    const QImage shown = Grab();
    for (int y = 46; y <= 77; ++y)
        for (int x = 35; x <= 37; ++x) ASSERT_EQ(At(shown, x, y), kLightGreen) << x << ", " << y;
    for (int x = 38; x <= 69; ++x)
        for (int y = 43; y <= 45; ++y) ASSERT_EQ(At(shown, x, y), kLightGreen) << x << ", " << y;
    EXPECT_EQ(At(shown, 70, 60), kLightGreen);
    EXPECT_EQ(At(shown, 50, 78), kLightGreen);
    EXPECT_EQ(At(shown, 34, 60), TileRow(60 % 58));
    // The grid: pixels 104 to 424 across, 46 to 366 down.
    for (int y = 46; y <= 366; ++y) {
        for (int x = 101; x <= 103; ++x) ASSERT_EQ(At(shown, x, y), kLightGreen) << x << ", " << y;
        for (int x = 425; x <= 427; ++x) ASSERT_EQ(At(shown, x, y), kLightGreen) << x << ", " << y;
    }
    for (int x = 104; x <= 424; ++x)
        for (int y = 43; y <= 45; ++y) ASSERT_EQ(At(shown, x, y), kLightGreen) << x << ", " << y;
    EXPECT_EQ(At(shown, 110, 368), kLightGreen); // beside the banner
}

TEST_F(MainWindow, ClicksOnTheDecorationChangeNothing) {
    frmMain& form = StartUp();
    const modGlobals::PatternRecord before = modGlobals::CurPattern;
    const QImage shown = Grab();
    // The background, the tile column, the "File" and "Tools" headings, the
    // banner and the name caption (imgSave, at 46, 112, saves; the grid edits).
    for (QPoint p : {QPoint(440, 200), QPoint(20, 95), QPoint(25, 198), QPoint(260, 400),
                     QPoint(90, 24), QPoint(100, 380)})
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) ClickAt(p, button);
    // The grid has had the focus from the start: it shows no mark, and the
    // name box shows none either.
    EXPECT_EQ(form.ActiveControl(), &form.picEdit);
    const QImage after = Grab();
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ASSERT_EQ(after.pixel(x, y), shown.pixel(x, y)) << x << ", " << y;
    EXPECT_EQ(modGlobals::CurPattern, before);
    EXPECT_EQ(form.Caption(), QStringLiteral("Quiltmark"));
}

} // namespace
