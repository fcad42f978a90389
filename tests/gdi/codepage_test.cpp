// Windows-1252 <-> UTF-16 and the Windows size conventions.
#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Drives MultiByteToWideChar and WideCharToMultiByte against each other for code page 1252. A
// table of byte and character pairs is checked in both directions, then come the substitution of
// unmappable characters, the meaning of a length of -1, and size queries without a buffer. The
// last group takes one set of bad arguments through both calls and expects 0 with the output
// untouched.
struct Mapping {
    unsigned char byte;
    char16_t wide;
};
void PrintTo(const Mapping& m, std::ostream* os) {
    *os << "byte " << int(m.byte) << " <-> U+" << std::hex << int(m.wide);
}

class Cp1252 : public testing::TestWithParam<Mapping> {};

// One direction names the page as CP_ACP and the other as 1252, so both names must lead to the
// same table.
TEST_P(Cp1252, MapsBothWays) {
    const Mapping m = GetParam();
    const char in = static_cast<char>(m.byte);
    WCHAR wide = 0;
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, &in, 1, &wide, 1), 1);
    EXPECT_EQ(wide, m.wide);
    char back = 0;
    // Starts at a value that is neither TRUE nor FALSE, so the check for 0 below proves that the
    // call stored its answer.
    BOOL usedDefault = 7;
    ASSERT_EQ(WideCharToMultiByte(1252, 0, &m.wide, 1, &back, 1, nullptr, &usedDefault), 1);
    EXPECT_EQ(static_cast<unsigned char>(back), m.byte);
    EXPECT_EQ(usedDefault, 0);
}

// Bytes 0x80 to 0x9F are where the page departs from Latin-1. The five it leaves undefined, 0x81,
// 0x8D, 0x8F, 0x90 and 0x9D, map to the control character of the same value and back.
INSTANTIATE_TEST_SUITE_P(
    Table, Cp1252,
    testing::Values(Mapping{0x00, 0x0000}, Mapping{0x41, u'A'}, Mapping{0x7F, 0x007F},
                    Mapping{0x80, 0x20AC}, // euro sign
                    Mapping{0x81, 0x0081}, Mapping{0x82, 0x201A}, Mapping{0x83, 0x0192},
                    Mapping{0x8A, 0x0160}, Mapping{0x8C, 0x0152}, Mapping{0x8D, 0x008D},
                    Mapping{0x8E, 0x017D}, Mapping{0x8F, 0x008F}, Mapping{0x90, 0x0090},
                    Mapping{0x91, 0x2018}, Mapping{0x96, 0x2013}, Mapping{0x99, 0x2122},
                    Mapping{0x9C, 0x0153}, Mapping{0x9D, 0x009D}, Mapping{0x9F, 0x0178},
                    Mapping{0xA0, 0x00A0}, Mapping{0xE9, 0x00E9}, Mapping{0xFF, 0x00FF}));

// The run begins with byte 0, so an explicit length must not end at a zero.
TEST(Cp1252, EveryByteSurvivesARoundTrip) {
    char bytes[256];
    for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
    WCHAR wide[256];
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, bytes, 256, wide, 256), 256);
    char back[256];
    // Set beforehand, so that the call has to clear it.
    BOOL usedDefault = 1;
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, 256, back, 256, nullptr, &usedDefault), 256);
    EXPECT_EQ(std::string(back, 256), std::string(bytes, 256));
    EXPECT_EQ(usedDefault, 0);
}

TEST(Cp1252, UnmappableCharactersBecomeTheDefault) {
    // A C1 control that the code page does not carry, a Latin Extended
    // letter, a CJK character, then a surrogate pair (two code units).
    const WCHAR text[] = {u'a', 0x0080, 0x0100, 0x4E2D, 0xD83D, 0xDE00, u'z'};
    char out[7];
    BOOL usedDefault = 0;
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 7, out, 7, nullptr, &usedDefault), 7);
    // Substitution goes by code unit: five units have no byte, the two surrogates among them, so
    // seven units always give seven bytes.
    EXPECT_EQ(std::string(out, 7), "a?????z");
    EXPECT_NE(usedDefault, 0);

    // Only the first character of the default string is used, and the flag pointer may be null.
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 7, out, 7, "*x", nullptr), 7);
    EXPECT_EQ(std::string(out, 7), "a*****z");
}

TEST(Cp1252, MinusOneLengthIncludesTheTerminator) {
    WCHAR wide[8] = {};
    // The literal is split because a hex escape takes every hex digit that follows: \x80ab would
    // be one escape. The count is three characters and the terminator.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0,
                                  "\x80"
                                  "ab",
                                  -1, nullptr, 0),
              4);
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0,
                                  "\x80"
                                  "ab",
                                  -1, wide, 8),
              4);
    EXPECT_EQ(std::u16string(wide, 4), std::u16string(u"\u20ACab\0", 4));

    // The filler shows how far the conversion writes: the fifth byte must still be x after four
    // are stored.
    char bytes[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u20ACab", -1, nullptr, 0, nullptr, nullptr), 4);
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u20ACab", -1, bytes, 8, nullptr, nullptr), 4);
    EXPECT_EQ(std::string(bytes, 5), std::string("\x80"
                                                 "ab\0x",
                                                 5));
}

TEST(Cp1252, AnExplicitLengthStopsAtNothingButTheCount) {
    WCHAR wide[3];
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "a\0b", 3, wide, 3), 3);
    EXPECT_EQ(std::u16string(wide, 3), std::u16string(u"a\0b", 3));
}

TEST(Cp1252, SizeQueryReportsWhatAConversionNeeds) {
    // The query has to report substitution too: U+4E2D has no byte here, so the flag must be set
    // although nothing is written.
    BOOL usedDefault = 0;
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "hello", 5, nullptr, 0), 5);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"h\u4E2D", 2, nullptr, 0, nullptr, &usedDefault), 2);
    EXPECT_NE(usedDefault, 0);
}

struct BadCall {
    const char* name;
    UINT codePage;
    const char* bytes;
    int count;
    // Kept apart from outputSize so that a null buffer can be passed with a size other than 0,
    // which is refused; null with size 0 would be a size query.
    bool haveOutput;
    int outputSize;
};
void PrintTo(const BadCall& c, std::ostream* os) {
    *os << c.name;
}

class Cp1252Refused : public testing::TestWithParam<BadCall> {};

TEST_P(Cp1252Refused, ReturnsZeroAndWritesNothing) {
    const BadCall c = GetParam();
    // The buffer really holds 8 characters whatever size is passed, so a partial write would show.
    // For OutputTooSmall, six characters into room for five, not even the first five may appear.
    std::vector<WCHAR> wide(8, u'#');
    EXPECT_EQ(MultiByteToWideChar(c.codePage, 0, c.bytes, c.count,
                                  c.haveOutput ? wide.data() : nullptr, c.outputSize),
              0);
    EXPECT_EQ(wide, std::vector<WCHAR>(8, u'#'));

    // The same call the other way round.
    std::u16string text;
    // The input texts are plain ASCII, so widening each char gives the right code unit.
    if (c.bytes != nullptr)
        for (const char* p = c.bytes; *p != 0; ++p) text.push_back(char16_t(*p));
    // c_str() ends in a zero, which the case with a count of -1 needs to find the end.
    const WCHAR* in = c.bytes != nullptr ? text.c_str() : nullptr;
    std::vector<char> bytes(8, '#');
    EXPECT_EQ(WideCharToMultiByte(c.codePage, 0, in, c.count, c.haveOutput ? bytes.data() : nullptr,
                                  c.outputSize, nullptr, nullptr),
              0);
    EXPECT_EQ(bytes, std::vector<char>(8, '#'));
}

// TerminatorDoesNotFit passes -1 for "abc", which needs four places with the terminator, and
// offers three.
INSTANTIATE_TEST_SUITE_P(Cases, Cp1252Refused,
                         testing::Values(BadCall{"Utf8CodePage", 65001, "abc", 3, true, 8},
                                         BadCall{"OemCodePage", 1, "abc", 3, true, 8},
                                         BadCall{"NullInput", CP_ACP, nullptr, 3, true, 8},
                                         BadCall{"ZeroLength", CP_ACP, "abc", 0, true, 8},
                                         BadCall{"LengthBelowMinusOne", CP_ACP, "abc", -2, true, 8},
                                         BadCall{"NegativeOutputSize", CP_ACP, "abc", 3, true, -1},
                                         BadCall{"NullOutputWithASize", CP_ACP, "abc", 3, false, 8},
                                         BadCall{"OutputTooSmall", CP_ACP, "abcdef", 6, true, 5},
                                         BadCall{"TerminatorDoesNotFit", CP_ACP, "abc", -1, true,
                                                 3}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
