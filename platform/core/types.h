// The runtime's value types that the designer's globals are made of: texts of
// a fixed length, and arrays with declared bounds that check every index.
#ifndef QUILTMARK_PLATFORM_CORE_TYPES_H
#define QUILTMARK_PLATFORM_CORE_TYPES_H

#include <QString>

#include <array>
#include <cstdint>

#include "platform/core/runtime_error.h"

namespace core {

// A text of exactly N characters. A new one holds N zero characters (all
// bytes 0). Assigning a shorter text pads it with spaces up to N; a longer
// one is cut after character N.
template <int N> class FixedString {
    static_assert(N > 0);

  public:
    static constexpr int Length = N;

    FixedString() : m_text(N, QChar(u'\0')) {}
    FixedString(const QString& text) {
        *this = text;
    } // NOLINT: assignment reads as in the designer

    FixedString& operator=(const QString& text) {
        m_text = text.left(N);
        if (m_text.size() < N) m_text.append(QString(N - m_text.size(), QChar(u' ')));
        return *this;
    }

    const QString& Value() const noexcept { return m_text; }
    operator const QString&() const noexcept { return m_text; } // NOLINT

    bool operator==(const FixedString&) const = default;

  private:
    QString m_text;
};

// A fixed array with the bounds Lo to Hi (both included), such as
// Colours(1 To 15). Every access checks its index and raises
// kErrSubscriptOutOfRange (9) for one outside the bounds, before anything is
// read or written. A new array holds value-initialised elements (zero,
// empty texts).
template <class T, int Lo, int Hi> class Array {
    static_assert(Lo <= Hi);

  public:
    static constexpr int LBound = Lo;
    static constexpr int UBound = Hi;

    T& operator()(int index) { return m_items[Offset(index)]; }
    const T& operator()(int index) const { return m_items[Offset(index)]; }

    // Whole-array walks, from Lo to Hi.
    T* begin() noexcept { return m_items.data(); }
    T* end() noexcept { return m_items.data() + m_items.size(); }
    const T* begin() const noexcept { return m_items.data(); }
    const T* end() const noexcept { return m_items.data() + m_items.size(); }

    bool operator==(const Array&) const = default;

  private:
    static std::size_t Offset(int index) {
        if (index < Lo || index > Hi) Raise(kErrSubscriptOutOfRange);
        return static_cast<std::size_t>(index - Lo);
    }

    std::array<T, Hi - Lo + 1> m_items{};
};

} // namespace core

#endif
