// Many loads in one process leave no leak and no growth: 1000 pattern loads
// and, among them, 200 picture imports through both choosers, all through
// the real Open command. LeakSanitizer checks for leaks at the end of the
// sanitizer build's run; this checks that memory in use does not grow
// between the end of the first hundred loads and the end of the last.
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageWriter>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

#include "../designer/open_session.h"
#include "designer/import/frmHearthify.h"
#include "designer/import/frmRender.h"
#include "designer/state/modGlobals.h"
#include "gif_writer.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUILTMARK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILTMARK_ASAN 1
#endif
#endif
#ifdef QUILTMARK_ASAN
// From the sanitizer runtime: the bytes its allocator holds for the program.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// The process's resident memory, in bytes.
long long ResidentBytes() {
    long long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return -1;
    const int read = std::fscanf(statm, "%lld %lld", &pages, &resident);
    std::fclose(statm);
    return read == 2 ? resident * sysconf(_SC_PAGESIZE) : -1;
}

// Bytes allocated and not yet freed, as the sanitizer's allocator counts
// them exactly; -1 without it (glibc's own count drifts up by some bytes a
// load with no more memory in use, as heaptrack shows).
long long HeapBytes() {
#ifdef QUILTMARK_ASAN
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    return -1;
#endif
}

// What may come and go between two measures without being growth: pages
// the allocator keeps, and a block or two allocated once.
constexpr long long kResidentSlack = 1024 * 1024;
constexpr long long kHeapSlack = 64 * 1024;

struct Memory {
    long long resident;
    long long heap;
};

Memory Now() {
    // Freed blocks at the top of the heap go back first, as they would
    // over time.
    malloc_trim(0);
    return {ResidentBytes(), HeapBytes()};
}

class ManyLoads : public OpenSession {
  protected:
    QByteArray Encoded(const QImage& image, const char* format) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(QImageWriter(&buffer, format).write(image));
        return buffer.data();
    }

    // A picture import from the Open command to the chosen palette.
    void Import(const QString& path) {
        Open(path);
        ASSERT_TRUE(forms::IsLoaded<frmHearthify>())
            << messages.join(QLatin1Char('|')).toStdString();
        forms::Instance<frmHearthify>().picScaled_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(forms::IsLoaded<frmRender>());
        forms::Instance<frmRender>().picPalette_Click(4);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(forms::IsLoaded<frmRender>());
    }
};

TEST_F(ManyLoads, ThousandPatternLoadsAndTwoHundredImportsKeepMemoryFlat) {
    StartUp();
    QByteArray binary(1024, '9');
    binary += QByteArray("\x04\x00Tile", 6) + QByteArray(12, '\0') + QByteArray("\x07\x00", 2);
    QByteArray refused = binary;
    refused[refused.size() - 2] = 17;
    // Every way a pattern load ends: read (both forms), refused, an XML
    // member's error, and the palette bar's error at an XML palette of 17.
    const QStringList patterns = {
        QStringLiteral(QUILTMARK_TEST_DATA "/patterns/roses.qmp"),
        WriteFile(QStringLiteral("binary.qmp"), binary),
        WriteFile(QStringLiteral("refused.qmp"), refused),
        QStringLiteral(QUILTMARK_TEST_DATA "/patterns/palette-words.qmp"),
        QStringLiteral(QUILTMARK_TEST_DATA "/patterns/palette-17.qmp"),
        QStringLiteral(QUILTMARK_TEST_DATA "/patterns/heart.qmp"),
    };
    QImage photo(120, 90, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x * 2, y * 2, x ^ y));
    std::vector<uint8_t> stripes;
    for (int i = 0; i < 40 * 30; ++i) stripes.push_back(uint8_t(i / 40 % 4));
    gif::Frame frame;
    frame.width = 40;
    frame.height = 30;
    frame.pixels = stripes;
    const QStringList pictures = {
        WriteFile(QStringLiteral("photo.jpg"), Encoded(photo, "jpeg")),
        WriteFile(QStringLiteral("photo.bmp"), Encoded(photo, "bmp")),
        WriteFile(
            QStringLiteral("stripes.gif"),
            gif::Write(40, 30, {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), 0}, {frame})),
    };

    Memory first{}, last{};
    int imports = 0;
    for (int i = 0; i < 1000; ++i) {
        Open(patterns[i % patterns.size()]);
        if (i % 5 == 4) {
            Import(pictures[imports++ % pictures.size()]);
            if (HasFatalFailure()) return;
        }
        messages.clear();
        dialogFolders.clear();
        if (i == 99) first = Now();
    }
    last = Now();
    ASSERT_EQ(imports, 200);

    std::printf("resident after the first hundred loads %lld KiB, after the last %lld KiB\n",
                first.resident / 1024, last.resident / 1024);
    if (first.heap >= 0)
        std::printf("heap in use after the first hundred loads %lld KiB, after the last %lld KiB\n",
                    first.heap / 1024, last.heap / 1024);
        // Under AddressSanitizer freed memory waits in its quarantine, which the
        // resident size counts; there the heap in use is the measure.
#ifdef QUILTMARK_ASAN
    EXPECT_LE(last.heap - first.heap, kHeapSlack);
#else
    EXPECT_LE(last.resident - first.resident, kResidentSlack);
#endif
}

} // namespace
