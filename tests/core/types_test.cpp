/*
 * Exercises the fixed-length string, the bounded array and the integer conversion by calling them
 * directly. Accepted values come from tables of cases and are compared with the stored or rounded
 * result. Refused values run in loops that expect a RuntimeError and check its number: 9 for an
 * index, 6 for an overflow. No state passes from one test to another.
 */
#include "platform/core/conversions.h"
#include "platform/core/types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using core::RuntimeError;

TEST(FixedString, NewOneHoldsZeroCharacters) {
    const core::FixedString<4> text;
    EXPECT_EQ(text.Value(), QString(4, QChar(u'\0')));
}

struct FixedCase {
    const char* assigned;
    const char* stored;
};

class FixedStringRule : public testing::TestWithParam<FixedCase> {};

TEST_P(FixedStringRule, PadsWithSpacesOrCuts) {
    core::FixedString<5> text;
    text = QString::fromLatin1(GetParam().assigned);
    EXPECT_EQ(text.Value(), QString::fromLatin1(GetParam().stored));
}

INSTANTIATE_TEST_SUITE_P(Cases, FixedStringRule,
                         testing::Values(FixedCase{"", "     "}, FixedCase{"ab", "ab   "},
                                         FixedCase{"abcde", "abcde"},
                                         FixedCase{"abcdefgh", "abcde"}));

TEST(Array, ChecksBothBoundsBeforeAnyAccess) {
    core::Array<int, 1, 15> colours;
    colours(1) = 10;
    colours(15) = 20;
    EXPECT_EQ(colours(1), 10);
    EXPECT_EQ(colours(15), 20);
    // 0 and 16 lie just outside 1 to 15. The smallest int is there because subtracting the lower
    // bound from it first would overflow.
    for (int index : {0, 16, -1, std::numeric_limits<int>::min()}) {
        try {
            colours(index) = 99;
            ADD_FAILURE() << "index " << index << " was accepted";
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.Number(), 9) << index;
            EXPECT_EQ(error.Description(), QStringLiteral("Subscript out of range"));
        }
    }
    // 10 + 20 gives 30 only if the 13 untouched elements start at zero and no refused write of 99
    // landed.
    int sum = 0;
    for (int value : colours) sum += value;
    EXPECT_EQ(sum, 30);
}

struct CIntCase {
    double value;
    int expected;
};

class CIntRounding : public testing::TestWithParam<CIntCase> {};

TEST_P(CIntRounding, RoundsTiesToEven) {
    EXPECT_EQ(core::CInt(GetParam().value), GetParam().expected);
}

// The range applies to the rounded value: -32768.5 ties to the even -32768 and still fits.
INSTANTIATE_TEST_SUITE_P(Cases, CIntRounding,
                         testing::Values(CIntCase{0.5, 0}, CIntCase{1.5, 2}, CIntCase{2.5, 2},
                                         CIntCase{-0.5, 0}, CIntCase{-1.5, -2}, CIntCase{7.5, 8},
                                         CIntCase{15.0, 15}, CIntCase{14.4, 14},
                                         CIntCase{32767.4, 32767}, CIntCase{-32768.5, -32768}));

TEST(CInt, OutOfRangeOrNotANumberOverflows) {
    // 32767.5 ties to the even 32768, one too many. NaN compares false with both limits, so a
    // plain "below or above" test would let it through.
    for (double value :
         {32767.5, -32769.0, 1e10, std::nan(""), std::numeric_limits<double>::infinity()}) {
        try {
            core::CInt(value);
            ADD_FAILURE() << value << " was accepted";
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.Number(), 6) << value;
        }
    }
}

} // namespace
