// Many loads in one process leave no leak and no growth: 1000 pattern loads
// and, among them, 200 picture imports through both choosers, all through
// the real Open command; and two hundred opens through the real Open dialog.
// LeakSanitizer checks for leaks at the end of the sanitizer build's run;
// this checks that memory in use does not grow between the end of the first
// loads and the end of the last.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <utility>

#include "designer/import/frmHearthify.h"
#include "designer/import/frmRender.h"
#include "designer/state/edit_state.h"
#include "designer/state/modGlobals.h"
#include "platform/forms/common_dialog.h"
#include "tests/support/gif_writer.h"
#include "tests/support/open_session.h"
#include "tests/support/pictures.h"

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
    // Each load over an import, or over a load that failed part way, is
    // asked about: the changes are discarded.
    forms::SetQuestionBoxScript(
        [](const QString&, forms::Buttons) { return forms::Answer::Discard; });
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
        WriteFile(QStringLiteral("photo.jpg"), support::Encoded(photo, "jpeg")),
        WriteFile(QStringLiteral("photo.bmp"), support::Encoded(photo, "bmp")),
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
        dialogNames.clear();
        // Each load is a step of the undo history, kept by design up to its
        // bound; what is measured is everything else.
        modGlobals::PatternHistory = {};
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

// Answers the next Open dialog as the user does: once it shows the files of
// its folder, puts `name` into its file name box, which has the focus, and
// presses Enter.
void AnswerOpenDialog(const QString& name) {
    auto* poll = new QTimer;
    auto shown = std::make_shared<bool>(false);
    auto waiting = std::make_shared<QElapsedTimer>();
    waiting->start();
    QObject::connect(poll, &QTimer::timeout, [poll, name, shown, waiting] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) return;
        // The folder is read on a thread of the dialog's own; the files are
        // drawn at the tick after they have come.
        auto* files = dialog->findChild<QListView*>(QStringLiteral("listView"));
        const bool listed = files != nullptr && files->model()->rowCount(files->rootIndex()) > 0;
        if (!listed && waiting->elapsed() < 5000) return;
        if (!std::exchange(*shown, true)) return;
        poll->stop();
        poll->deleteLater();
        auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(box, nullptr);
        QApplication::setActiveWindow(dialog);
        box->setFocus();
        box->selectAll();
        box->setText(name);
        QTest::keyClick(box, Qt::Key_Return);
    });
    poll->start(1);
}

// Bytes malloc has handed out from the main arena and not had back: the
// dialog's work is done on the main thread.
long long MallocInUse() {
#ifdef QUILTMARK_ASAN
    return HeapBytes();
#else
    return static_cast<long long>(mallinfo2().uordblks);
#endif
}

// Each use goes through the real dialog, not the test's stand-in, and waits
// until the dialog has drawn its files: the growth came from what it draws
// (each new dialog's icons, and a new heading picture at each painting,
// kept by Qt's pixmap cache), so only the real one, drawn, can show it.
class RealOpenDialog : public OpenSession {
  protected:
    void SetUp() override {
        OpenSession::SetUp();
        forms::CommonDialog::SetScript({});
        // The dialog keeps its history in Qt's settings: the test's own.
        QStandardPaths::setTestModeEnabled(true);
    }
    void TearDown() override {
        // The dialog writes its settings as it goes, with the window.
        OpenSession::TearDown();
        QStandardPaths::setTestModeEnabled(false);
    }
    void OpenThroughDialog(const QString& name) {
        AnswerOpenDialog(name);
        MainForm().imgLoad_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(RealOpenDialog, TwoHundredOpensKeepMemoryFlat) {
    StartUp();
    const auto fixture = [](const char* name) {
        QFile file(QStringLiteral(QUILTMARK_TEST_DATA "/patterns/") + QLatin1String(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    WriteFile(QStringLiteral("heart.qmp"), fixture("heart.qmp"));
    const QString roses = WriteFile(QStringLiteral("roses.qmp"), fixture("roses.qmp"));
    // The first use starts in no folder: the whole path. Then the dialog
    // opens in this folder, and a name is enough.
    OpenThroughDialog(roses);
    ASSERT_EQ(MainForm().txtName.Text(), QStringLiteral("Roses"));

    const QString names[] = {QStringLiteral("heart.qmp"), QStringLiteral("roses.qmp")};
    long long first = 0;
    // Qt's caches fill in the first few dozen uses; then nothing may grow
    // (without the cure: 13 to 19 KB an open).
    for (int i = 0; i < 200; ++i) {
        OpenThroughDialog(names[i % 2]);
        modGlobals::PatternHistory = {}; // its steps are kept by design, as above
        if (i == 99) first = (Now(), MallocInUse());
    }
    Now();
    const long long last = MallocInUse();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(MainForm().txtName.Text(), QStringLiteral("Roses"));

    std::printf("in use after 100 opens %lld KiB, after 200 %lld KiB\n", first / 1024, last / 1024);
    // What Qt itself keeps at each showing of a window: a hundred bytes or
    // so, a connection made at each activation.
    EXPECT_LE(last - first, 128 * 1024);
}

} // namespace
