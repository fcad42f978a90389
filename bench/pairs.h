// For the benchmarks that time a step against its yardstick: the two in
// turn, pair by pair, the order changing at every pair, so that the load of
// a shared machine weighs on both alike.
#ifndef QUILTMARK_BENCH_PAIRS_H
#define QUILTMARK_BENCH_PAIRS_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// Each iteration runs `yardstick` and `measured` once, each giving the
// seconds it took (0 for a failure, which ends the run with an error). Sets
// the counters <yardstickName>_ms and <measuredName>_ms, the medians, and
// ratio, the median of the pairs' measured / yardstick. For UseManualTime.
inline void RunPairs(benchmark::State& state, const std::function<double()>& yardstick,
                     const std::function<double()>& measured, const std::string& yardstickName,
                     const std::string& measuredName) {
    std::vector<double> yardsticks, measures, ratios;
    bool yardstickFirst = true;
    for (auto _ : state) {
        double a = 0, b = 0;
        if (yardstickFirst) {
            a = yardstick();
            b = measured();
        } else {
            b = measured();
            a = yardstick();
        }
        yardstickFirst = !yardstickFirst;
        if (a == 0 || b == 0) {
            state.SkipWithError("a step failed");
            break;
        }
        yardsticks.push_back(a);
        measures.push_back(b);
        ratios.push_back(b / a);
        state.SetIterationTime(a + b);
    }
    state.counters[yardstickName + "_ms"] = Median(yardsticks) * 1000;
    state.counters[measuredName + "_ms"] = Median(measures) * 1000;
    state.counters["ratio"] = Median(ratios);
}

#endif
