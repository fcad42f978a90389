// One kept surface for a worker's pictures.
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include "convert/conversion.h"
#include "patterns/fitting.h"
#include "platform/core/program_folder.h"
#include "platform/core/runtime_error.h"
#include "platform/pictures/picture.h"
#include "tests/support/pictures.h"

namespace {

using patterns::Fitting;

// Library mode decodes picture after picture into one kept surface, in
// whatever shape each takes (a band of rows, or a turned picture whole);
// each gives what it gives alone, whatever the picture before it left
// there.
class KeptSurface : public testing::TestWithParam<patterns::Fitting> {};

// Each picture is converted twice, once by its path alone and once through the surface shared by
// the whole loop, and the two results must agree. A refusal counts as a result too.
TEST_P(KeptSurface, EachPictureGivesWhatItGivesAlone) {
    core::SetProgramFolderForTesting(QStringLiteral(QUILTMARK_PROGRAM_DIR));
    const convert::LibraryExports library = convert::BindLibrary();
    // The folder is needed only while the exports are bound; resetting it here keeps the override
    // from reaching later tests.
    core::SetProgramFolderForTesting({});
    convert::Settings settings;
    settings.match = convert::Match::Library;
    settings.fitting = GetParam();

    // Orientation 6 is a quarter turn, so a 300 x 200 picture comes out 200 x 300 and has to be
    // decoded whole, not by bands.
    const auto turned = [](const QImage& picture) {
        return support::WithOrientation(support::Encoded(picture, "jpeg"), 6);
    };
    const QByteArray wide = support::Encoded(support::Stripes(300, 200), "jpeg");
    // The order of the steps matters: each `reused` describes a picture against the surface left
    // by those before it. Moving, adding or dropping a step can change the right value for the
    // ones after it.
    const struct {
        const char* name;
        QByteArray bytes;
        bool reused; // decoded into the surface the one before left
    } steps[] = {
        {"wide.jpg", wide, false},
        {"noise.jpg", support::Encoded(support::Noise(240, 200), "jpeg"), true},
        {"turned.jpg", turned(support::Noise(300, 200)), false},
        {"cut.jpg", wide.left(wide.size() / 2), true},
        {"tall.bmp", support::Encoded(support::Stripes(40, 90), "bmp"), false},
        {"wide again.jpg", wide, true},
        {"progressive.jpg",
         support::Encoded(support::Stripes(400, 300), "jpeg", {.progressive = true}), true},
        {"turned large.jpg", turned(support::Noise(400, 300)), false},
        {"turned after.jpg", turned(support::Stripes(320, 190)), true},
    };
    QTemporaryDir folder;
    convert::KeptSurface surface;
    for (const auto& step : steps) {
        const QString path = folder.filePath(QLatin1String(step.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(step.bytes);
        file.close();
        std::optional<convert::Conversion> alone;
        // A refused picture leaves `alone` empty instead of ending the test, so that the refusal
        // can be compared below.
        try {
            alone = convert::ConvertPicture(path, settings, library);
        } catch (const core::RuntimeError&) {
        }

        pictures::PictureFile picture(path);
        // This has to be asked before the conversion, which may replace the surface. A size of 0
        // counts as not reused, just as one larger than the surface does.
        const qint64 bytes = convert::SurfaceBytes(picture, settings);
        EXPECT_EQ(bytes > 0 && bytes <= surface.Bytes(), step.reused) << step.name;
        std::optional<convert::Conversion> kept;
        try {
            kept = convert::ConvertPicture(picture, settings, library, surface);
        } catch (const core::RuntimeError&) {
        }
        // This comes before the fields are compared: once both are known to have a value or both
        // to lack one, checking `kept` alone is enough.
        ASSERT_EQ(kept.has_value(), alone.has_value()) << step.name;
        EXPECT_GT(surface.Bytes(), 0) << step.name; // kept, refused pictures too
        if (!kept) continue;
        EXPECT_EQ(kept->naturalSize, alone->naturalSize) << step.name;
        EXPECT_EQ(kept->codes, alone->codes) << step.name;
        EXPECT_EQ(kept->totals, alone->totals) << step.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Fittings, KeptSurface,
                         testing::Values(Fitting::Centred, Fitting::Stretched,
                                         Fitting::AspectKept));

} // namespace
