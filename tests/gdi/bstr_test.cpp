// OLE Automation strings: the length prefix, the terminator, ownership.
#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Checks the memory layout of a BSTR and the length rules of the calls that make one. The pointer
// addresses the first character; a 4-byte count of bytes sits just before it and a zero character
// follows the text. This helper reads that count with memcpy, which asks nothing of alignment, and
// must not be given null. Each string the tests obtain goes back through SysFreeString.
uint32_t prefixOf(BSTR s) {
    uint32_t prefix;
    std::memcpy(&prefix, reinterpret_cast<const unsigned char*>(s) - 4, 4);
    return prefix;
}

TEST(Bstr, SysAllocStringLaysOutPrefixDataAndTerminator) {
    BSTR s = SysAllocString(u"abc");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(prefixOf(s), 6u); // bytes, without the terminator
    EXPECT_EQ(SysStringLen(s), 3u);
    EXPECT_EQ(s[0], u'a');
    EXPECT_EQ(s[2], u'c');
    EXPECT_EQ(s[3], 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(s) % alignof(OLECHAR), 0u);
    SysFreeString(s);
}

// Empty and null are told apart by the pointer alone, since SysStringLen is 0 for both.
TEST(Bstr, EmptyTextIsARealStringNullIsNull) {
    BSTR empty = SysAllocString(u"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(prefixOf(empty), 0u);
    EXPECT_EQ(empty[0], 0);
    SysFreeString(empty);

    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr); // ignored
}

TEST(Bstr, SysAllocStringLenCopiesExactlyLenCharacters) {
    // Cut short of the source text, and with a zero inside kept.
    BSTR cut = SysAllocStringLen(u"abcdef", 3);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(SysStringLen(cut), 3u);
    EXPECT_EQ(std::u16string(cut, 3), u"abc");
    EXPECT_EQ(cut[3], 0);
    SysFreeString(cut);

    // A length taken by searching for the terminator would stop at 1 here.
    const char16_t withZero[] = {u'a', 0, u'b'};
    BSTR inner = SysAllocStringLen(withZero, 3);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(prefixOf(inner), 6u);
    EXPECT_EQ(inner[1], 0);
    EXPECT_EQ(inner[2], u'b');
    EXPECT_EQ(inner[3], 0);
    SysFreeString(inner);
}

TEST(Bstr, SysAllocStringLenWithoutTextIsZeroFilled) {
    BSTR s = SysAllocStringLen(nullptr, 5);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 5u);
    // Index 5 is the terminator, one past the five counted characters.
    for (int i = 0; i <= 5; ++i) EXPECT_EQ(s[i], 0) << i;
    SysFreeString(s);
}

TEST(Bstr, ThePatternSizeRoundTrips) {
    char16_t text[1025];
    // The pattern has 15 characters, so i = 15 starts again at '1'.
    for (int i = 0; i < 1024; ++i) text[i] = u"123456789ABCDEF"[i % 15];
    text[1024] = 0;
    BSTR s = SysAllocString(text);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 1024u);
    EXPECT_EQ(prefixOf(s), 2048u);
    // Compares 2050 bytes: 1024 characters and the terminator.
    EXPECT_EQ(std::memcmp(s, text, sizeof text), 0);
    SysFreeString(s);
}

TEST(Bstr, LengthsBeyondTwoToTheThirtyAreRefused) {
    EXPECT_EQ(SysAllocStringLen(nullptr, (1u << 30) + 1), nullptr);
    // The source holds one character and its terminator, so the length has to be refused before
    // any text is read. Doubled to bytes in 32 bits it would wrap to 0xFFFFFFFE.
    EXPECT_EQ(SysAllocStringLen(u"x", UINT32_MAX), nullptr);
}

} // namespace
