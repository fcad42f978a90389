// The editing grid's steps on the main window, in the same run as the
// palette step: one pencil step (the pointer, its left button held, enters
// the next cell, until both views have been repainted), bare and with the
// grid's marks on (the codes, and the codes with the highlight), a fill of
// the whole grid from its click to both views repainted, and the fill alone.
#define QTEST_QPA_MOUSE_HANDLING
#include <QCoreApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include "designer/main/frmMain.h"
#include "designer/state/edit_state.h"
#include "designer/state/modEdit.h"
#include "designer/state/modGlobals.h"
#include "platform/forms/runtime.h"

namespace {

using modGlobals::CurPattern;

// picEdit's top-left corner in the window.
constexpr QPoint kGridAt{104, 46};

// The centre of the i-th cell of a path that snakes through every row, left
// to right then right to left, so that each cell borders the one before.
QPoint SnakeCell(int i) {
    const int row = i / 32, along = i % 32;
    const int col = row % 2 == 0 ? along : 31 - along;
    return kGridAt + QPoint(10 * col + 5, 10 * row + 5);
}

// Counts the paints of both views, so that a figure shows they were
// repainted in each step.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(frmMain& form) : m_form(form) {
        form.picPreview.installEventFilter(this);
        form.picEdit.installEventFilter(this);
    }
    ~PaintCounter() override {
        m_form.picPreview.removeEventFilter(this);
        m_form.picEdit.removeEventFilter(this);
    }
    // Paints of both views per step, as a figure of the benchmark.
    void Report(benchmark::State& state) const {
        state.counters["paints of both views"] =
            benchmark::Counter(double(m_paints) / 2, benchmark::Counter::kAvgIterations);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++m_paints;
        return false;
    }

  private:
    frmMain& m_form;
    long m_paints = 0;
};

void ShowBlank(frmMain& form, modGlobals::Tool tool) {
    CurPattern.Image = QString(1024, QLatin1Char('F'));
    form.DrawGrid();
    form.ChooseTool(tool);
    form.ChooseColour(1);
    QCoreApplication::processEvents();
}

// Pencil steps with the grid's marks as given; they are off again after.
void PencilSteps(benchmark::State& state, bool codes, bool highlight) {
    frmMain& form = MainForm();
    modGlobals::ShowCodes = codes;
    modGlobals::Highlight = highlight;
    ShowBlank(form, modGlobals::Tool::Pencil);
    // A stroke through every cell, then another in the other colour, so that
    // every cell entered changes.
    int cell = 0;
    int16_t colour = 1;
    QTest::mousePress(&form, Qt::LeftButton, {}, SnakeCell(0));
    QCoreApplication::processEvents();
    const PaintCounter paints(form);
    for (auto _ : state) {
        if (cell == 1023) {
            state.PauseTiming();
            QTest::mouseRelease(&form, Qt::LeftButton, {}, SnakeCell(cell));
            colour = static_cast<int16_t>(3 - colour);
            form.ChooseColour(colour);
            cell = 0;
            QTest::mousePress(&form, Qt::LeftButton, {}, SnakeCell(0));
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
        QTest::mouseMove(&form, SnakeCell(++cell));
        // The views' repaints, queued by the drawing, run here.
        QCoreApplication::processEvents();
    }
    paints.Report(state);
    QTest::mouseRelease(&form, Qt::LeftButton, {}, SnakeCell(cell));
    modGlobals::PatternHistory = {};
    modGlobals::ShowCodes = modGlobals::Highlight = false;
    form.DrawGrid();
}

void BM_PencilStep(benchmark::State& state) {
    PencilSteps(state, false, false);
}
BENCHMARK(BM_PencilStep)->Unit(benchmark::kMicrosecond);

// Every cell's code drawn over the grid at each step (the glyphs drawn once).
void BM_PencilStepWithCodes(benchmark::State& state) {
    PencilSteps(state, true, false);
}
BENCHMARK(BM_PencilStepWithCodes)->Unit(benchmark::kMicrosecond);

void BM_PencilStepWithCodesAndHighlight(benchmark::State& state) {
    PencilSteps(state, true, true);
}
BENCHMARK(BM_PencilStepWithCodesAndHighlight)->Unit(benchmark::kMicrosecond);

void BM_FillWholeGrid(benchmark::State& state) {
    frmMain& form = MainForm();
    ShowBlank(form, modGlobals::Tool::Fill);
    int16_t colour = 1;
    const PaintCounter paints(form);
    for (auto _ : state) {
        QTest::mouseClick(&form, Qt::LeftButton, {}, SnakeCell(500));
        QCoreApplication::processEvents();
        // The next fill takes the whole grid again, in the other colour.
        state.PauseTiming();
        colour = static_cast<int16_t>(3 - colour);
        form.ChooseColour(colour);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    paints.Report(state);
    form.ChooseTool(modGlobals::Tool::Pencil);
    modGlobals::PatternHistory = {};
}
BENCHMARK(BM_FillWholeGrid)->Unit(benchmark::kMicrosecond);

// modEdit::Fill alone, over the whole grid.
void BM_FillOperation(benchmark::State& state) {
    QString image(1024, QLatin1Char('F'));
    QChar code = QLatin1Char('1');
    for (auto _ : state) {
        benchmark::DoNotOptimize(modEdit::Fill(image, {16, 16}, code, modEdit::kMirrorNone));
        code = code == QLatin1Char('1') ? QLatin1Char('2') : QLatin1Char('1');
    }
}
BENCHMARK(BM_FillOperation)->Unit(benchmark::kMicrosecond);

} // namespace
