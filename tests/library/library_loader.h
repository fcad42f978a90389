// The rendering library as the program binds it: libquiltmark.so loaded from
// the program's folder, each export looked up by its undecorated name.
#ifndef QUILTMARK_TESTS_LIBRARY_LIBRARY_LOADER_H
#define QUILTMARK_TESTS_LIBRARY_LIBRARY_LOADER_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/quiltmark.h"

struct QuiltmarkExports {
    decltype(&::DrawImage) DrawImage = nullptr;
    decltype(&::Hearthify) Hearthify = nullptr;
    decltype(&::BlurImage) BlurImage = nullptr;
    decltype(&::StretchBlit) StretchBlit = nullptr;
    std::string error; // empty once every export is bound
};

// Loaded once per test program and kept loaded.
const QuiltmarkExports& Quiltmark();

// A fixture base that fails the test at once when the library or one of its
// exports cannot be bound.
template <class Base = ::testing::Test> class WithQuiltmark : public Base {
  protected:
    void SetUp() override { ASSERT_EQ(Quiltmark().error, "") << "cannot bind the library"; }
    const QuiltmarkExports& lib = Quiltmark();
};

// A memory DC that is freed with the test.
class MemoryDC {
  public:
    MemoryDC(int width, int height);
    ~MemoryDC();
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;

    HDC get() const { return m_dc; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    void Fill(COLORREF colour);
    // All pixels, row by row.
    std::vector<COLORREF> Pixels() const;

  private:
    HDC m_dc;
    int m_width;
    int m_height;
};

// A handle that was live once and has been deleted.
HDC DeadDC();

// A pattern code string of 1024 times `code`.
std::string Uniform(char code);

// A number as part of a test name: "m5" for -5.
std::string NameOf(int n);

// Not a colour of any palette, so a pixel still showing it was not drawn.
constexpr COLORREF kUntouched = 0x00123457;

#endif
