// The memory a batch's workers may hold for pictures at once, shared among
// them, so that fifteen huge pictures do not all decode side by side.
#ifndef QUILTMARK_CONVERT_BUDGET_H
#define QUILTMARK_CONVERT_BUDGET_H

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

namespace convert {

// The batch's budget: 1 GiB, four of the largest pictures the decoder
// takes (pictures::kMaxPicturePixels at 4 bytes a pixel).
constexpr qint64 kBatchMemoryBytes = 1024LL * 1024 * 1024;

class MemoryBudget {
  public:
    explicit MemoryBudget(qint64 bytes) : m_total(bytes) {}

    // Takes `bytes` of the budget, waiting while the rest of the batch holds
    // too much of it; requests are served in the order they come, so a large
    // one is not passed by a stream of small ones. A request larger than the
    // whole budget waits until nothing is held, then runs alone. Gives
    // false, taking nothing, when `stop` says so while waiting (it is asked
    // every tenth of a second).
    template <typename Stop> bool Take(qint64 bytes, Stop stop) {
        std::unique_lock<std::mutex> lock(m_mutex);
        const qint64 needed = qMin(bytes, m_total);
        const quint64 ticket = m_next++;
        for (;;) {
            while (m_abandoned.erase(m_serving) != 0) ++m_serving;
            if (ticket == m_serving && m_total - m_held >= needed) break;
            if (stop()) {
                m_abandoned.insert(ticket);
                m_freed.notify_all();
                return false;
            }
            m_freed.wait_for(lock, std::chrono::milliseconds(100));
        }
        m_held += needed;
        ++m_serving;
        m_freed.notify_all(); // the next in line may fit too
        return true;
    }

    // Takes `bytes` at once when no request waits and they fit; otherwise
    // takes nothing and gives false. For one who holds some of the budget
    // already and so must not wait for more (a waiter could be waiting for
    // what it holds), nor keep it from a waiter.
    bool TryTake(qint64 bytes) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        while (m_abandoned.erase(m_serving) != 0) ++m_serving;
        const qint64 needed = qMin(bytes, m_total);
        if (m_serving != m_next || m_total - m_held < needed) return false;
        m_held += needed;
        return true;
    }

    // Gives back what one Take of `bytes` took; or, `bytes` being at most
    // the whole budget, that part of what was taken.
    void Give(qint64 bytes) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_held -= qMin(bytes, m_total);
        }
        m_freed.notify_all();
    }

  private:
    const qint64 m_total;
    qint64 m_held = 0;
    quint64 m_next = 0;    // the ticket of the next request
    quint64 m_serving = 0; // the ticket served next
    std::set<quint64> m_abandoned;
    std::mutex m_mutex;
    std::condition_variable m_freed;
};

} // namespace convert

#endif
