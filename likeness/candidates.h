// The colours of each built-in palette that can be the nearest by CIEDE2000
// to a colour, by bins of CIELAB: worked out once per bin for the whole
// process, so that a batch of pictures pays for it once. Internal to
// likeness/.
#ifndef QUILTMARK_LIKENESS_CANDIDATES_H
#define QUILTMARK_LIKENESS_CANDIDATES_H

#include <array>
#include <atomic>
#include <cstdint>

#include "likeness/colour.h"
#include "palettes/palettes.h"

namespace likeness {

// One bin of CIELAB, for the 16 palettes; palettes are numbered 0 to 15
// here, as they are indexed. Safe to use from any thread.
class CandidateBin {
  public:
    // At most the Ciede2000 difference from any colour of the bin to
    // palette `palette`'s nearest colour; 0 or more.
    float NearestAtLeast(int palette) const { return m_nearest[size_t(palette)]; }

    // Bit k set for each colour k + 1 of palette `palette` that, for some
    // colour of the bin, is at most as far by Ciede2000 as every other
    // colour of the palette: every colour that can be the nearest, or tie
    // with it. Never empty. Worked out at its first asking.
    uint32_t Candidates(int palette) const {
        const uint16_t known = std::atomic_ref<uint16_t>(m_candidates[size_t(palette)])
                                   .load(std::memory_order_relaxed);
        return known != 0 ? known : WorkedOut(palette);
    }

  protected:
    CandidateBin() = default;
    ~CandidateBin() = default;

    std::array<float, palettes::kPaletteCount> m_nearest{};
    // 0 until worked out; then written by each thread that works it out
    // meanwhile, all alike.
    mutable std::array<uint16_t, palettes::kPaletteCount> m_candidates{};

  private:
    uint32_t WorkedOut(int palette) const;
};

// The bin of `colour` (CIELAB with its chroma, as WithChroma gives it),
// made at its first use. Null for a colour outside L 0 to 102, a and b -128
// to 128, or not a number: then any colour of a palette may be the nearest,
// and 0 bounds the difference.
const CandidateBin* CandidatesOf(const LabC& colour);

} // namespace likeness

#endif
