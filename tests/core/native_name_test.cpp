// Names as the system has them: any bytes kept through text and back, and
// shown with \xNN where they are not UTF-8.
#include "platform/core/native_name.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/temporary_folder.h"

namespace {

// One row of the round-trip table: the native bytes of a name and, as UTF-8, the text expected on
// screen. PrintTo is a friend found through the argument's type, so gtest prints the title instead
// of the raw bytes.
struct Name {
    const char* title;
    QByteArray bytes;
    const char* shown;
    friend void PrintTo(const Name& n, std::ostream* out) { *out << n.title; }
};

class NativeName : public testing::TestWithParam<Name> {};

// The two expectations are separate: encoding must give back the exact bytes, while the shown form
// is for reading and is never encoded back here.
TEST_P(NativeName, KeepsEveryByteAndShowsTheUndecodableOnes) {
    const Name& row = GetParam();
    const QString text = core::DecodeNativeName(row.bytes);
    EXPECT_EQ(core::EncodeNativeName(text), row.bytes);
    EXPECT_EQ(core::ShownName(text), QString::fromUtf8(row.shown));
}

// In the shown column a doubled backslash is literal text: "caf\\xE9.jpg" expects a backslash, x,
// E and 9, where "\xE9" is one byte. The sequence ED B2 80 would decode to the lone surrogate
// U+DC80, so it must be shown as three escaped bytes. In after_a_pair, U+1F339 takes two UTF-16
// units, and the stray FF behind it must still be escaped.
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

// Byte 80 tells Windows-1252 from Latin-1: it is the euro sign in the first and a control
// character in the second, while E9 is é in both.
TEST(NativeName, ReadsUndecodableBytesAsWindows1252) {
    EXPECT_EQ(core::ReadableName(core::DecodeNativeName("caf\xE9 \x80")),
              QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC"));
    // Valid UTF-8 must not take the Windows-1252 route, which would turn C3 A9 into two
    // characters.
    EXPECT_EQ(core::ReadableName(core::DecodeNativeName("caf\xC3\xA9")),
              QString::fromUtf8("caf\xC3\xA9"));
}

TEST(NativeName, DecodesValidUtf8AsQtDoes) {
    const QByteArray bytes = "r\xC3\xB6se/\xE2\x82\xAC.bmp";
    EXPECT_EQ(core::DecodeNativeName(bytes), QFile::decodeName(bytes));
    EXPECT_EQ(core::EncodeNativeName(QFile::decodeName(bytes)),
              QFile::encodeName(QFile::decodeName(bytes)));
}

// An escape such as %E9 is one byte, not UTF-8, and must arrive as that byte. A host other than
// localhost becomes a leading //host, and a URL that is not a file gives an empty name.
TEST(NativeName, LocalFileOfAUrlKeepsThePercentDecodedBytes) {
    const struct {
        const char* url;
        QByteArray bytes;
    } rows[] = {
        {"file:///tmp/caf%E9.qmp", "/tmp/caf\xE9.qmp"},
        {"file:///tmp/caf%C3%A9.qmp", "/tmp/caf\xC3\xA9.qmp"},
        {"file:///tmp/a%20b%25.qmp", "/tmp/a b%.qmp"},
        {"file://localhost/tmp/x.qmp", "/tmp/x.qmp"},
        {"file://server/share/x.qmp", "//server/share/x.qmp"},
        {"https://example.org/x.qmp", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(core::EncodeNativeName(core::LocalFileName(QUrl(QString::fromLatin1(row.url)))),
                  row.bytes)
            << row.url;
}

// The checks of a name, on names that are not UTF-8, in a working folder
// whose own name is not UTF-8 either.
TEST(NativeName, AbsoluteNameAndKindKeepEveryByte) {
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path());
    const QByteArray here = base + "/d\xE9j\xE0";
    ASSERT_EQ(::mkdir(here.constData(), 0700), 0);
    ASSERT_EQ(::mkdir((here + "/sub\xFF").constData(), 0700), 0);
    const int fd = ::open((here + "/caf\xE9.qmp").constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // The link's target does not exist, which is why its kind is expected to be Nothing below.
    ASSERT_EQ(::symlink("nowhere\xE9", (here + "/gone\xE9").constData()), 0);

    const QString before = QDir::currentPath();
    ASSERT_EQ(::chdir(here.constData()), 0);
    const auto absolute = [](const QByteArray& name) {
        return core::EncodeNativeName(core::AbsoluteName(core::DecodeNativeName(name)));
    };
    EXPECT_EQ(absolute("caf\xE9.qmp"), here + "/caf\xE9.qmp");
    EXPECT_EQ(absolute("./sub\xFF/../caf\xE9.qmp"), here + "/caf\xE9.qmp");
    EXPECT_EQ(absolute(here + "//caf\xE9.qmp"), here + "/caf\xE9.qmp");

    using core::NameKind;
    const auto kind = [](const QByteArray& name) {
        return core::KindOfName(core::DecodeNativeName(name));
    };
    EXPECT_EQ(kind("caf\xE9.qmp"), NameKind::File);
    EXPECT_EQ(kind(here + "/caf\xE9.qmp"), NameKind::File);
    EXPECT_EQ(kind("sub\xFF"), NameKind::Folder);
    // E8 differs from the existing file's E9 in one undecodable byte, so a lookup that merged such
    // bytes would wrongly find the file.
    EXPECT_EQ(kind("caf\xE8.qmp"), NameKind::Nothing);
    EXPECT_EQ(kind("gone\xE9"), NameKind::Nothing);
    EXPECT_EQ(kind("/dev/null"), NameKind::Other);
    // The working folder belongs to the whole process, so it is put back before the tree that
    // holds it is removed.
    QDir::setCurrent(before);
    support::RemoveFolderTree(base);
}

} // namespace
