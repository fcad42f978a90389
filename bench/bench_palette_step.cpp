// One palette step on the main window: a click on an arrow (its MouseUp
// runs ChangePalette, which ends in DrawGrid) until both views have been
// repainted; and the two operations alone, without the repaint. On Qt's
// offscreen platform, in the build's program folder.
#define QTEST_QPA_MOUSE_HANDLING
#include <QCoreApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include "designer/main/frmMain.h"
#include "designer/state/modGlobals.h"
#include "platform/forms/runtime.h"

namespace {

using modGlobals::CurPattern;

constexpr QPoint kPalDecCentre{456, 34};
constexpr QPoint kPalIncCentre{514, 34};

// A pattern that uses every code, so every palette step changes pixels.
void ShowEveryCode(frmMain& form) {
    QString image;
    for (int i = 0; i < 1024; ++i) image += QLatin1Char("123456789ABCDEF"[(i + i / 32) % 15]);
    CurPattern.Image = image;
    form.DrawGrid();
}

void BM_PaletteStep(benchmark::State& state) {
    frmMain& form = MainForm();
    ShowEveryCode(form);
    QCoreApplication::processEvents();
    bool up = true; // up to 16, down to 1, and so on
    for (auto _ : state) {
        if (CurPattern.Palette == 16) up = false;
        if (CurPattern.Palette == 1) up = true;
        QTest::mouseClick(&form, Qt::LeftButton, {}, up ? kPalIncCentre : kPalDecCentre);
        // The views' repaints, queued by the drawing, run here.
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_PaletteStep)->Unit(benchmark::kMicrosecond);

void BM_ChangePalette(benchmark::State& state) {
    frmMain& form = MainForm();
    ShowEveryCode(form);
    int16_t palette = 1;
    for (auto _ : state) {
        palette = static_cast<int16_t>(palette % 16 + 1);
        CurPattern.Palette = palette;
        form.ChangePalette(palette);
    }
    QCoreApplication::processEvents();
}
BENCHMARK(BM_ChangePalette)->Unit(benchmark::kMicrosecond);

void BM_DrawGrid(benchmark::State& state) {
    frmMain& form = MainForm();
    ShowEveryCode(form);
    for (auto _ : state) form.DrawGrid();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_DrawGrid)->Unit(benchmark::kMicrosecond);

} // namespace
