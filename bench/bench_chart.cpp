// A pattern's chart, as the converter's --chart and the designer's export
// write it: to a PDF page and to a PNG (drawing and encoding both), and the
// drawing alone. Run beside the palette step, in the same program.
#include <benchmark/benchmark.h>

#include "chart/chart.h"
#include "palettes/palettes.h"

namespace {

// Every code, so that every glyph is drawn.
chart::Chart EveryCode(bool plain) {
    chart::Chart c;
    c.name = QStringLiteral("Every code");
    for (int i = 0; i < palettes::kCellCount; ++i)
        c.codes += QLatin1Char(palettes::ColourCode(1 + (i + i / 32) % palettes::kColourCount));
    c.palette = 3;
    c.plain = plain;
    return c;
}

void BM_ChartPdf(benchmark::State& state) {
    const chart::Chart c = EveryCode(state.range(0) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(chart::Bytes(c, chart::Form::Pdf));
}
BENCHMARK(BM_ChartPdf)->ArgName("plain")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ChartPng(benchmark::State& state) {
    const chart::Chart c = EveryCode(state.range(0) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(chart::Bytes(c, chart::Form::Png));
}
BENCHMARK(BM_ChartPng)->ArgName("plain")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ChartSvg(benchmark::State& state) {
    const chart::Chart c = EveryCode(false);
    for (auto _ : state) benchmark::DoNotOptimize(chart::Bytes(c, chart::Form::Svg));
}
BENCHMARK(BM_ChartSvg)->Unit(benchmark::kMillisecond);

void BM_ChartImage(benchmark::State& state) {
    const chart::Chart c = EveryCode(false);
    for (auto _ : state) benchmark::DoNotOptimize(chart::Image(c));
}
BENCHMARK(BM_ChartImage)->Unit(benchmark::kMillisecond);

} // namespace
