// Names as the system has them: any bytes kept through text and back, and
// shown with \xNN where they are not UTF-8.
#include "platform/core/native_name.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

struct Name {
    // Becomes part of the test's name in gtest, so it may hold only letters, digits and
    // underscores.
    const char* title;
    QByteArray bytes;
    const char* shown;
    friend void PrintTo(const Name& n, std::ostream* out) { *out << n.title; }
};

class NativeName : public testing::TestWithParam<Name> {};

// Encoding the decoded text must give back the same bytes, even where they are not UTF-8, or a
// file could no longer be opened by its name.
TEST_P(NativeName, KeepsEveryByteAndShowsTheUndecodableOnes) {
    const Name& row = GetParam();
    const QString text = core::DecodeNativeName(row.bytes);
    EXPECT_EQ(core::EncodeNativeName(text), row.bytes);
    EXPECT_EQ(core::ShownName(text), QString::fromUtf8(row.shown));
}

// Each byte that cannot be decoded is shown on its own. C3 alone lacks its second byte, C0 AF is a
// slash in a forbidden longer form, and ED B2 80 would be the surrogate U+DC80.
INSTANTIATE_TEST_SUITE_P(
    Names, NativeName,
    testing::Values(Name{"ascii", "photo.jpg", "photo.jpg"},
                    Name{"utf8", "caf\xC3\xA9.jpg", "caf\xC3\xA9.jpg"},
                    Name{"outside_the_basic_plane", "\xF0\x9F\x8C\xB9.gif", "\xF0\x9F\x8C\xB9.gif"},
                    Name{"latin1", "caf\xE9.jpg", "caf\\xE9.jpg"},
                    Name{"cut_sequence", "a\xC3", "a\\xC3"},
                    Name{"overlong_slash", "\xC0\xAF", "\\xC0\\xAF"},
                    Name{"encoded_surrogate", "\xED\xB2\x80", "\\xED\\xB2\\x80"},
                    Name{"after_a_pair", "\xF0\x9F\x8C\xB9\xFF", "\xF0\x9F\x8C\xB9\\xFF"},
                    Name{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(NativeName, ReadsUndecodableBytesAsWindows1252) {
    // Only bytes that are not UTF-8 are read this way: E9 gives an accented e and 80 the euro
    // sign, while the valid pair C3 A9 stays one character.
    EXPECT_EQ(core::ReadableName(core::DecodeNativeName("caf\xE9 \x80")),
              QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC"));
    EXPECT_EQ(core::ReadableName(core::DecodeNativeName("caf\xC3\xA9")),
              QString::fromUtf8("caf\xC3\xA9"));
}

TEST(NativeName, DecodesValidUtf8AsQtDoes) {
    const QByteArray bytes = "r\xC3\xB6se/\xE2\x82\xAC.bmp";
    EXPECT_EQ(core::DecodeNativeName(bytes), QFile::decodeName(bytes));
    EXPECT_EQ(core::EncodeNativeName(QFile::decodeName(bytes)),
              QFile::encodeName(QFile::decodeName(bytes)));
}

} // namespace
