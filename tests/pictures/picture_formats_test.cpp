// The picture endings that the Open command and the converter's folder
// search choose files by, and the formats' names in messages.
#include <gtest/gtest.h>

#include <QString>

#include "platform/pictures/picture_formats.h"

namespace {

using pictures::Dot;

struct Ending {
    const char* name;
    Qt::CaseSensitivity caseSensitivity;
    Dot dot;
    bool picture;
    friend void PrintTo(const Ending& e, std::ostream* out) {
        *out << '"' << e.name << '"'
             << (e.caseSensitivity == Qt::CaseSensitive ? " with case" : " in any case")
             << (e.dot == Dot::Needed ? ", after a dot" : "");
    }
};

class PictureEnding : public testing::TestWithParam<Ending> {};

TEST_P(PictureEnding, IsFoundAsAsked) {
    const Ending& row = GetParam();
    EXPECT_EQ(pictures::HasPictureEnding(QString::fromUtf8(row.name), row.caseSensitivity, row.dot),
              row.picture);
}

constexpr Qt::CaseSensitivity kWithCase = Qt::CaseSensitive;
constexpr Qt::CaseSensitivity kAnyCase = Qt::CaseInsensitive;

INSTANTIATE_TEST_SUITE_P(Names, PictureEnding,
                         testing::Values(
                             // Every ending of every format.
                             Ending{"rose.bmp", kWithCase, Dot::Needed, true},
                             Ending{"rose.jpg", kWithCase, Dot::Needed, true},
                             Ending{"rose.jpeg", kWithCase, Dot::Needed, true},
                             Ending{"rose.gif", kWithCase, Dot::Needed, true},
                             // "jpeg" is an ending of its own, not "jpg" with a letter more.
                             Ending{"rose.jpe", kAnyCase, Dot::NotNeeded, false},
                             Ending{"rose.jpegs", kAnyCase, Dot::NotNeeded, false},
                             // Case: the Open command's way and the folder search's.
                             Ending{"ROSE.JPG", kWithCase, Dot::NotNeeded, false},
                             Ending{"ROSE.JPG", kAnyCase, Dot::Needed, true},
                             Ending{"in/sub/rose.Gif", kAnyCase, Dot::Needed, true},
                             // Without a dot the last letters alone decide.
                             Ending{"rosejpg", kWithCase, Dot::NotNeeded, true},
                             Ending{"rosejpg", kWithCase, Dot::Needed, false},
                             Ending{"gif", kWithCase, Dot::NotNeeded, true},
                             Ending{"gif", kAnyCase, Dot::Needed, false},
                             Ending{"in/bmp", kAnyCase, Dot::Needed, false},
                             Ending{".gif", kWithCase, Dot::Needed, true},
                             // Not pictures at all.
                             Ending{"rose.png", kAnyCase, Dot::NotNeeded, false},
                             Ending{"rose.qmp", kAnyCase, Dot::NotNeeded, false},
                             Ending{"rose.gif.txt", kAnyCase, Dot::NotNeeded, false},
                             Ending{"", kAnyCase, Dot::NotNeeded, false}));

TEST(PictureFormats, AreNamedInTheirOrder) {
    EXPECT_EQ(pictures::PictureFormatNames(u"or"), QStringLiteral("BMP, JPEG or GIF"));
    EXPECT_EQ(pictures::PictureFormatNames(u"and"), QStringLiteral("BMP, JPEG and GIF"));
}

} // namespace
