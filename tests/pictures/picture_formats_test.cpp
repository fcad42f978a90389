// The picture endings that the Open command and the converter's folder
// search choose files by, and the formats' names in messages.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "platform/pictures/picture_formats.h"

namespace {

using pictures::Dot;
using pictures::Formats;

struct Ending {
    const char* name;
    Qt::CaseSensitivity caseSensitivity;
    Dot dot;
    bool picture;
    Formats formats = Formats::Dialog;
    friend void PrintTo(const Ending& e, std::ostream* out) {
        *out << '"' << e.name << '"'
             << (e.caseSensitivity == Qt::CaseSensitive ? " with case" : " in any case")
             << (e.dot == Dot::Needed ? ", after a dot" : "")
             << (e.formats == Formats::Decoded ? ", every decoded format" : "");
    }
};

class PictureEnding : public testing::TestWithParam<Ending> {};

TEST_P(PictureEnding, IsFoundAsAsked) {
    const Ending& row = GetParam();
    EXPECT_EQ(pictures::HasPictureEnding(QString::fromUtf8(row.name), row.caseSensitivity, row.dot,
                                         row.formats),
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
                             // PNG is dispatched by name from the dialog too; WebP and
                             // TIFF only among every decoded format.
                             Ending{"rose.png", kWithCase, Dot::NotNeeded, true},
                             Ending{"rose.webp", kAnyCase, Dot::NotNeeded, false},
                             Ending{"rose.tif", kAnyCase, Dot::NotNeeded, false},
                             Ending{"rose.PNG", kAnyCase, Dot::Needed, true, Formats::Decoded},
                             Ending{"rose.jpg", kWithCase, Dot::Needed, true, Formats::Decoded},
                             Ending{"rosepng", kAnyCase, Dot::Needed, false, Formats::Decoded},
                             // Not pictures at all.
                             Ending{"rose.qmp", kAnyCase, Dot::NotNeeded, false},
                             Ending{"rose.gif.txt", kAnyCase, Dot::NotNeeded, false},
                             Ending{"", kAnyCase, Dot::NotNeeded, false}));

TEST(PictureFormats, AreNamedInTheirOrder) {
    // WebP and TIFF are named only where Qt's plugins for them are installed.
    QStringList names{"BMP", "JPEG", "GIF", "PNG"};
    QStringList endings{".bmp", ".jpg", ".jpeg", ".gif", ".png"};
    if (pictures::IsDecoded(pictures::kPictureFormats[4])) {
        names << "WebP";
        endings << ".webp";
    }
    if (pictures::IsDecoded(pictures::kPictureFormats[5])) {
        names << "TIFF";
        endings << ".tif"
                << ".tiff";
    }
    const auto list = [](QStringList items, const char* conjunction) {
        const QString last = items.takeLast();
        return items.join(QStringLiteral(", ")) + QLatin1Char(' ') + QLatin1String(conjunction) +
               QLatin1Char(' ') + last;
    };
    EXPECT_EQ(pictures::PictureFormatNames(u"or"), list(names, "or"));
    EXPECT_EQ(pictures::PictureFormatNames(u"and"), list(names, "and"));
    EXPECT_EQ(pictures::PictureEndingNames(), list(endings, "or"));
}

TEST(PictureFormats, ThoseTheDialogTakesAreAlwaysDecoded) {
    for (const pictures::PictureFormat& format : pictures::kPictureFormats)
        if (format.dialog || format.plugin.empty()) {
            EXPECT_TRUE(pictures::IsDecoded(format)) << format.name;
        }
}

} // namespace
