// Pictures decoded on several threads at once, as a batch decodes them: each
// broken one is refused, each whole one decoded.
#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/core/runtime_error.h"
#include "platform/pictures/picture.h"

namespace {

TEST(ParallelDecoding, EveryThreadSeesItsOwnPicturesWarnings) {
    QImage picture(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) picture.setPixel(x, y, qRgb(x * 3 % 256, y * 5 % 256, 90));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImageWriter(&buffer, "jpeg").write(picture));
    const QByteArray whole = buffer.data(), cut = whole.left(whole.size() / 2);

    constexpr int kThreads = 8, kRounds = 40;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                const bool broken = (t + i) % 2 == 0;
                try {
                    pictures::LoadPicture(broken ? cut : whole, QStringLiteral("p.jpg"));
                    if (broken) ++wrong;
                } catch (const forms::RuntimeError&) {
                    if (!broken) ++wrong;
                }
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0);
}

} // namespace
