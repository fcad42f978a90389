/*
 * Checks the value rules of the core types: fixed-length text, arrays with their own bounds, and
 * conversion of doubles and text to a 16-bit integer range. Bad input must raise a RuntimeError,
 * and the tests compare its number: 9 for a subscript, 6 for overflow, 13 for text that is not a
 * number. Tables of rows drive most cases, with values chosen on both sides of each limit.
 */
#include "platform/core/conversions.h"
#include "platform/core/runtime_error.h"
#include "platform/core/types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using core::RuntimeError;

// A new string holds NUL characters, not the spaces that assignment pads with.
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

// With a length of 5, "ab" gains three spaces, "abcdefgh" loses its last three characters, and an
// empty string becomes five spaces.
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
    // 0 and 16 lie just outside 1 to 15. The smallest int would overflow if the lower bound were
    // subtracted before the check.
    for (int index : {0, 16, -1, std::numeric_limits<int>::min()}) {
        try {
            colours(index) = 99;
            ADD_FAILURE() << "index " << index << " was accepted";
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.Number(), 9) << index;
            EXPECT_EQ(error.Description(), QStringLiteral("Subscript out of range"));
        }
    }
    // 10 + 20 = 30 shows that the 13 untouched elements add nothing and that no refused 99 was
    // stored.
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

// Ties go to the even neighbour: 1.5 and 2.5 both give 2. The tie -32768.5 rounds to -32768 and so
// is still in range.
INSTANTIATE_TEST_SUITE_P(Cases, CIntRounding,
                         testing::Values(CIntCase{0.5, 0}, CIntCase{1.5, 2}, CIntCase{2.5, 2},
                                         CIntCase{-0.5, 0}, CIntCase{-1.5, -2}, CIntCase{7.5, 8},
                                         CIntCase{15.0, 15}, CIntCase{14.4, 14},
                                         CIntCase{32767.4, 32767}, CIntCase{-32768.5, -32768}));

TEST(CInt, OutOfRangeOrNotANumberOverflows) {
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

// The number of the error that `action` raised; 0 when it raised none.
int32_t ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const core::RuntimeError& error) {
        return error.Number();
    }
    return 0;
}

TEST(TextToInteger, AcceptsWhatTheRuntimeAccepts) {
    // An error of 0 means that `value` is checked. Text rounds as doubles do, so "2.5" gives 2 and
    // "3.5" gives 4, and "-32768.6" becomes -32769 and overflows. "1e400" is well formed but too
    // large, hence 6 and not 13. "&O17" is octal: 8 + 7 = 15.
    const struct {
        const char* text;
        int value;
        int32_t error;
    } rows[] = {
        {"5", 5, 0},         {" 5 ", 5, 0},         {"\n\t-12\n", -12, 0}, {"+3", 3, 0},
        {"2.5", 2, 0},       {"3.5", 4, 0},         {"-2.5", -2, 0},       {".5", 0, 0},
        {"5.", 5, 0},        {"1E3", 1000, 0},      {"&h7fff", 32767, 0},  {"&O17", 15, 0},
        {"32767", 32767, 0}, {"-32768", -32768, 0}, {"32768", 0, 6},       {"-32768.6", 0, 6},
        {"1e400", 0, 6},     {"&H1FFFF", 0, 6},     {"", 0, 13},           {"  ", 0, 13},
        {"12abc", 0, 13},    {"1,000", 0, 13},      {"nan", 0, 13},        {"- 5", 0, 13},
        {"0x10", 0, 13},     {"&H", 0, 13},
    };
    for (const auto& row : rows) {
        int value = 0;
        const int32_t error = ErrorOf([&] { value = core::CInt(QString::fromLatin1(row.text)); });
        EXPECT_EQ(error, row.error) << '"' << row.text << '"';
        // When the conversion raises, nothing is assigned, so `value` says nothing about the row.
        if (!row.error) {
            EXPECT_EQ(value, row.value) << '"' << row.text << '"';
        }
    }
}

} // namespace
