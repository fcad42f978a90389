// The process's memory as Linux counts it, for the benchmarks' peak figures.
#ifndef QUILTMARK_BENCH_PEAK_MEMORY_H
#define QUILTMARK_BENCH_PEAK_MEMORY_H

#include <fstream>
#include <string>

// Kilobytes of a line of /proc/self/status ("VmRSS:", "VmHWM:").
inline long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == key) {
            long kb = 0;
            status >> kb;
            return kb;
        }
    return 0;
}

// Starts VmHWM, the peak, again from the memory in use now.
inline void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

#endif
