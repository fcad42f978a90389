// The Windows test program: runs the library's shared cases on quiltmark.dll
// and the real gdi32 and oleaut32, then the cases of the Windows calling
// convention itself, prints each result and exits nonzero on any failure.
// It expects quiltmark.dll beside it.
#include <stdint.h>
#include <stdio.h>

#include <exception>
#include <string>
#include <vector>

#include "tests/library/library_cases.h"

namespace {

class CollectingCheck : public Check {
  public:
    void Fail(const std::string& message) override { failures.push_back(message); }
    std::vector<std::string> failures;
};

// ---- The calling convention ------------------------------------------------

struct StdcallResult {
    uint32_t eax;      // the function's result
    int32_t bytesLeft; // what the callee left on the stack
};

// Calls `fn` as a Windows caller of an export does: one 32-bit slot per
// argument, pushed right to left. A stdcall function removes its own
// arguments, so nothing is left on the stack; one built as cdecl by mistake
// would leave them all, and the caller's stack would be wrong after every
// call. count must be at least 1.
__attribute__((noinline)) StdcallResult CallStdcall(void* fn, const uint32_t* slots, int count) {
    uint32_t eax;
    int32_t n = count;
    __asm__ volatile("movl %%esp, %%esi\n\t"
                     "1:\n\t"
                     "pushl -4(%[slots],%[n],4)\n\t"
                     "decl %[n]\n\t"
                     "jnz 1b\n\t"
                     "call *%[fn]\n\t"
                     "movl %%esi, %[n]\n\t"
                     "subl %%esp, %[n]\n\t"
                     "movl %%esi, %%esp\n\t"
                     : "=a"(eax), [n] "+c"(n)
                     : [fn] "b"(fn), [slots] "D"(slots)
                     : "edx", "esi", "memory", "cc");
    return {eax, n};
}

template <class Fn> void* Address(Fn fn) {
    return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(fn));
}

uint32_t Slot(const void* pointer) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

// Each 16-bit argument below carries junk in the upper half of its slot,
// which must be ignored: read as a 32-bit value it would be out of range
// (negative, or far larger than the picture) and the call would draw
// nothing or draw wrong.

void DrawImageIsStdcall(Check& check) {
    const std::string codes = Uniform('1');
    TestDC dc(32, 32);
    dc.Fill(kUntouched);
    const uint32_t slots[] = {Slot(codes.c_str()), 0xFFFF000Fu /* palette 15 */, Slot(dc.get())};
    const StdcallResult r = CallStdcall(Address(Quiltmark().DrawImage), slots, 3);
    check.Equal(r.bytesLeft, 0, "bytes left on the stack");
    check.Equal(static_cast<int32_t>(r.eax), 100, "result");
    check.EqualImage(dc, std::vector<COLORREF>(32 * 32, kWhite), "pixels");
}

void HearthifyIsStdcall(Check& check) {
    TestDC dc(32, 32);
    dc.Fill(kWhite);
    int32_t total = -1;
    const uint32_t slots[] = {Slot(dc.get()), 0x7FFF0010u /* palette 16 */, Slot(&total)};
    const StdcallResult r = CallStdcall(Address(Quiltmark().Hearthify), slots, 3);
    check.Equal(r.bytesLeft, 0, "bytes left on the stack");
    BSTR s = reinterpret_cast<BSTR>(static_cast<uintptr_t>(r.eax));
    if (check.True(s != nullptr, "the result is null") &&
        check.Equal(SysStringLen(s), 1024, "SysStringLen of the result")) {
        std::string codes;
        for (int i = 0; i < 1024; ++i) codes += static_cast<char>(s[i]);
        check.EqualText(codes, Uniform('F'), "codes"); // palette 16 colour 15 is white
    }
    SysFreeString(s);
    check.Equal(total, 0, "total error");
}

void BlurImageIsStdcall(Check& check) {
    TestDC source(3, 3), target(4, 4);
    source.Fill(kBlack);
    SetPixel(source.get(), 1, 1, kWhite);
    target.Fill(kUntouched);
    const uint32_t slots[] = {Slot(source.get()), 0xFFFF0003u, 0x00010003u, Slot(target.get())};
    const StdcallResult r = CallStdcall(Address(Quiltmark().BlurImage), slots, 4);
    check.Equal(r.bytesLeft, 0, "bytes left on the stack");
    const COLORREF c = RGB(63, 63, 63), e = RGB(42, 42, 42), m = RGB(28, 28, 28), u = kUntouched;
    check.EqualImage(target, {c, e, c, u, e, m, e, u, c, e, c, u, u, u, u, u}, "target");
}

void StretchBlitIsStdcall(Check& check) {
    TestDC source(2, 2), target(6, 6);
    SetPixel(source.get(), 0, 0, RGB(1, 0, 0));
    SetPixel(source.get(), 1, 0, RGB(2, 0, 0));
    SetPixel(source.get(), 0, 1, RGB(3, 0, 0));
    SetPixel(source.get(), 1, 1, RGB(4, 0, 0));
    target.Fill(kUntouched);
    const uint32_t slots[] = {Slot(source.get()), 0x80000002u, 0x12340002u,
                              Slot(target.get()), 0xFFFF0004u, 0x00010004u};
    const StdcallResult r = CallStdcall(Address(Quiltmark().StretchBlit), slots, 6);
    check.Equal(r.bytesLeft, 0, "bytes left on the stack");
    check.EqualImage(target,
                     Image(6, 6,
                           [](int x, int y) {
                               return x < 4 && y < 4 ? RGB(1 + x / 2 + 2 * (y / 2), 0, 0)
                                                     : kUntouched;
                           }),
                     "target");
}

const std::vector<LibraryCase>& WindowsCases() {
    static const std::vector<LibraryCase> cases = {
        {"Stdcall_DrawImage", DrawImageIsStdcall},
        {"Stdcall_Hearthify", HearthifyIsStdcall},
        {"Stdcall_BlurImage", BlurImageIsStdcall},
        {"Stdcall_StretchBlit", StretchBlitIsStdcall},
    };
    return cases;
}

} // namespace

int main() {
    // Unbuffered, so that what was printed before a crash is seen.
    setvbuf(stdout, nullptr, _IONBF, 0);
    const QuiltmarkExports& lib = Quiltmark();
    if (!lib.error.empty()) {
        printf("cannot bind the library: %s\n", lib.error.c_str());
        return 1;
    }

    int passed = 0, failed = 0;
    for (const std::vector<LibraryCase>* table : {&LibraryCases(), &WindowsCases()}) {
        for (const LibraryCase& c : *table) {
            CollectingCheck check;
            try {
                c.run(check);
            } catch (const std::exception& e) {
                check.Fail(std::string("exception: ") + e.what());
            }
            if (check.failures.empty()) {
                ++passed;
                printf("ok      %s\n", c.name.c_str());
            } else {
                ++failed;
                printf("FAILED  %s\n", c.name.c_str());
                for (const std::string& f : check.failures) printf("        %s\n", f.c_str());
            }
        }
    }
    printf("quiltmark_wintest: %d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
