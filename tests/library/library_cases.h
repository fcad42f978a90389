// The rendering library's cases, written once and run by two drivers: the
// gtest program on Linux (libquiltmark.so over libqmgdi.so) and the Windows
// test program (quiltmark.dll over the real gdi32 and oleaut32, under Wine).
// The cases use only the Windows names (GetPixel, SetPixel, SysStringLen,
// SysFreeString), so they compile unchanged against either. Each driver
// supplies what differs: how the exports are bound, how a memory DC is made
// and freed, and how a failure is reported.
#ifndef QUILTMARK_TESTS_LIBRARY_LIBRARY_CASES_H
#define QUILTMARK_TESTS_LIBRARY_LIBRARY_CASES_H

#include <functional>
#include <string>
#include <vector>

#include "library/quiltmark.h"

// ---- Supplied by each driver ----------------------------------------------

struct QuiltmarkExports {
    decltype(&::DrawImage) DrawImage = nullptr;
    decltype(&::Hearthify) Hearthify = nullptr;
    decltype(&::BlurImage) BlurImage = nullptr;
    decltype(&::StretchBlit) StretchBlit = nullptr;
    std::string error; // empty once every export is bound
};

// The library loaded by name, as the program loads it, each export looked
// up by its undecorated name. Loaded at the first call and kept loaded.
const QuiltmarkExports& Quiltmark();

// A memory DC over a white 32-bit surface of width x height pixels, freed
// with the object: CreateMemoryDC on Linux, CreateCompatibleDC with a
// top-down DIB section on Windows. A DC that cannot be made ends the
// program, since no case can run without one.
class TestDC {
  public:
    TestDC(int width, int height);
    ~TestDC();
    TestDC(const TestDC&) = delete;
    TestDC& operator=(const TestDC&) = delete;

    HDC get() const { return m_dc; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // Through SetPixel and GetPixel, the same calls the library makes.
    void Fill(COLORREF colour) const;
    std::vector<COLORREF> Pixels() const; // row by row

  private:
    HDC m_dc = nullptr;
    int m_width;
    int m_height;
    void* m_bitmap = nullptr;   // the DIB section, on Windows
    void* m_replaced = nullptr; // the bitmap it replaced in the DC, on Windows
};

// A handle that was a live DC once and has been deleted.
HDC DeadDC();

// ---- The cases --------------------------------------------------------------

// Collects a case's failures. The comparisons report what differs and
// return whether it matched, so a case can stop where going on makes no
// sense.
class Check {
  public:
    virtual ~Check() = default;
    virtual void Fail(const std::string& message) = 0;

    bool True(bool condition, const std::string& what);
    bool Equal(long long actual, long long expected, const std::string& what);
    bool EqualColour(COLORREF actual, COLORREF expected, const std::string& what);
    bool EqualText(const std::string& actual, const std::string& expected, const std::string& what);
    // All pixels of dc against `expected`, row by row; reports the first
    // pixel that differs and how many do.
    bool EqualImage(const TestDC& dc, const std::vector<COLORREF>& expected,
                    const std::string& what);
};

struct LibraryCase {
    std::string name; // unique; letters, digits and '_' only
    std::function<void(Check&)> run;
};

// Every case of the four exports, in a fixed order.
const std::vector<LibraryCase>& LibraryCases();

// ---- For the case files -----------------------------------------------------

void AddDrawImageCases(std::vector<LibraryCase>& cases);
void AddHearthifyCases(std::vector<LibraryCase>& cases);
void AddFilterCases(std::vector<LibraryCase>& cases);

constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kBlack = 0x00000000;
// Not a colour of any palette, so a pixel still showing it was not drawn.
constexpr COLORREF kUntouched = 0x00123457;

// A width x height image, row by row, pixel (x, y) being at(x, y).
std::vector<COLORREF> Image(int width, int height, const std::function<COLORREF(int, int)>& at);

// A pattern code string of 1024 times `code`.
std::string Uniform(char code);

// A number as part of a case name: "m5" for -5.
std::string NameOf(long long n);

#endif
