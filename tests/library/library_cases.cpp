/*
 * Implements what the shared cases need whichever driver runs them: pixel access to a test
 * surface, comparisons, builders of expected values and the case list. A comparison that matches
 * returns true silently; one that fails words the mismatch, passes it to the driver's Fail and
 * returns false, leaving the case to decide whether to go on. Images are flat vectors stored row
 * by row, so Pixels, Image and EqualImage must agree on that order.
 */
#include "tests/library/library_cases.h"

#include <stdio.h>

namespace {

std::string Hex(COLORREF colour) {
    char text[16];
    snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(colour));
    return text;
}

} // namespace

void TestDC::Fill(COLORREF colour) const {
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) SetPixel(m_dc, x, y, colour);
}

std::vector<COLORREF> TestDC::Pixels() const {
    std::vector<COLORREF> pixels;
    pixels.reserve(static_cast<size_t>(m_width) * m_height);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) pixels.push_back(GetPixel(m_dc, x, y));
    return pixels;
}

bool Check::True(bool condition, const std::string& what) {
    if (!condition) Fail(what);
    return condition;
}

bool Check::Equal(long long actual, long long expected, const std::string& what) {
    if (actual == expected) return true;
    Fail(what + ": " + std::to_string(actual) + ", expected " + std::to_string(expected));
    return false;
}

bool Check::EqualColour(COLORREF actual, COLORREF expected, const std::string& what) {
    if (actual == expected) return true;
    Fail(what + ": " + Hex(actual) + ", expected " + Hex(expected));
    return false;
}

bool Check::EqualText(const std::string& actual, const std::string& expected,
                      const std::string& what) {
    if (actual == expected) return true;
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    std::string message = what + ": " + std::to_string(actual.size()) + " characters, expected " +
                          std::to_string(expected.size());
    // When one text is the start of the other, no shared position differs and only the lengths are
    // reported: "AB" against "ABC" gives 2, expected 3.
    if (at < actual.size() && at < expected.size()) {
        message += "; first difference at " + std::to_string(at) + ": '" + actual[at] +
                   "', expected '" + expected[at] + "'";
    }
    Fail(message);
    return false;
}

bool Check::EqualImage(const TestDC& dc, const std::vector<COLORREF>& expected,
                       const std::string& what) {
    const std::vector<COLORREF> actual = dc.Pixels();
    // The loop below indexes both vectors with one counter, so unequal sizes must stop here.
    if (actual.size() != expected.size()) {
        Fail(what + ": " + std::to_string(actual.size()) + " pixels, expected " +
             std::to_string(expected.size()));
        return false;
    }
    size_t first = actual.size(), differing = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] == expected[i]) continue;
        if (differing++ == 0) first = i;
    }
    if (differing == 0) return true;
    // Undoes the row-by-row order: on a surface 32 wide, index 69 gives x = 69 % 32 = 5 and y = 69
    // / 32 = 2.
    const int x = static_cast<int>(first % dc.width()), y = static_cast<int>(first / dc.width());
    Fail(what + ": " + std::to_string(differing) + " pixels differ, the first (" +
         std::to_string(x) + ", " + std::to_string(y) + ") is " + Hex(actual[first]) +
         ", expected " + Hex(expected[first]));
    return false;
}

std::vector<COLORREF> Image(int width, int height, const std::function<COLORREF(int, int)>& at) {
    std::vector<COLORREF> pixels;
    pixels.reserve(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(at(x, y));
    return pixels;
}

std::string Uniform(char code) {
    return std::string(1024, code);
}

// The minus sign becomes a letter because case names allow only letters, digits and '_'. The
// parameter is wider than int16_t, so INT16_MIN negates to 32768 without overflow.
std::string NameOf(long long n) {
    std::string name = n < 0 ? "m" : "";
    name += std::to_string(n < 0 ? -n : n);
    return name;
}

const std::vector<LibraryCase>& LibraryCases() {
    static const std::vector<LibraryCase> cases = [] {
        std::vector<LibraryCase> all;
        AddDrawImageCases(all);
        AddHearthifyCases(all);
        AddFilterCases(all);
        return all;
    }();
    return cases;
}
