// A cap on the process's address space, which makes large allocations fail
// as they would when memory runs out; for death tests, whose child process
// takes the cap. The sanitizers reserve address space of their own, so
// under them QM_ADDRESS_SPACE_CAP_WORKS is 0 and the tests sit out.
#ifndef QUILTMARK_TESTS_SUPPORT_ADDRESS_SPACE_CAP_H
#define QUILTMARK_TESTS_SUPPORT_ADDRESS_SPACE_CAP_H

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QM_ADDRESS_SPACE_CAP_WORKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QM_ADDRESS_SPACE_CAP_WORKS 0
#endif
#endif
#if !defined(QM_ADDRESS_SPACE_CAP_WORKS) && defined(__linux__)
#define QM_ADDRESS_SPACE_CAP_WORKS 1
#endif

#if QM_ADDRESS_SPACE_CAP_WORKS
#include <cstdio>

#include <sys/resource.h>
#include <unistd.h>

// Caps the address space at what the process uses now and `spare` bytes
// more; false when that cannot be done.
inline bool CapAddressSpace(rlim_t spare) {
    unsigned long pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return false;
    const bool read = std::fscanf(statm, "%lu", &pages) == 1;
    std::fclose(statm);
    if (!read) return false;
    const rlim_t cap = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + spare;
    const rlimit limit{cap, cap};
    return setrlimit(RLIMIT_AS, &limit) == 0;
}
#endif

#endif
