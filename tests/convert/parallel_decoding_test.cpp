// Pictures decoded on several threads at once, as a batch decodes them: each
// broken one is refused, each whole one decoded.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/core/runtime_error.h"
#include "platform/pictures/picture.h"
#include "tests/support/pictures.h"

namespace {

TEST(ParallelDecoding, EveryThreadSeesItsOwnPicturesWarnings) {
    const QByteArray whole = support::Encoded(support::Stripes(300, 200), "jpeg");
    const QByteArray cut = whole.left(whole.size() / 2);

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
                } catch (const core::RuntimeError&) {
                    if (!broken) ++wrong;
                }
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0);
}

} // namespace
