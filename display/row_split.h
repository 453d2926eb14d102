#pragma once
// Work on a large picture shared by both cores: the rows (or any other index
// range) in two halves, run at the same time on OpenCV's thread pool (the
// caller among its threads) and both finished on return. Within a half,
// OpenCV's own loops run on that half's thread. Small jobs stay on the
// caller, where handing them over would cost more than it saves. Each half
// must write only its own part.
#include <cstddef>
#include <functional>

namespace vesto {

// Below this many pixels a job is not split.
inline constexpr std::size_t kSplitMinPixels = std::size_t{1} << 18;

// work(begin, end) over [0, count); split at `middle` (clamped to the range)
// when `pixels` reaches kSplitMinPixels, else one call over the whole range.
void forTwoHalves(int count, int middle, std::size_t pixels,
                  const std::function<void(int begin, int end)>& work);

// The same, split in the middle of the range.
inline void forTwoHalves(int count, std::size_t pixels,
                         const std::function<void(int begin, int end)>& work) {
    forTwoHalves(count, count / 2, pixels, work);
}

}  // namespace vesto
