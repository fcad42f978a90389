// What a fuzz target does when a result breaks its contract: say which and
// abort, so libFuzzer keeps the input as a crash.
#ifndef QUILTMARK_FUZZ_FUZZ_CHECK_H
#define QUILTMARK_FUZZ_FUZZ_CHECK_H

#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz: contract broken: %s\n", what);
    std::abort();
}

} // namespace fuzz

#endif
