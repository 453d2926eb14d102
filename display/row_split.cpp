#include "display/row_split.h"

#include <algorithm>
#include <thread>

namespace vesto {

void forTwoHalves(int count, int middle, std::size_t pixels,
                  const std::function<void(int begin, int end)>& work) {
    if (count <= 0) return;
    middle = std::clamp(middle, 0, count);
    if (pixels < kSplitMinPixels || middle == 0 || middle == count) {
        work(0, count);
        return;
    }
    std::thread helper(work, 0, middle);
    work(middle, count);
    helper.join();
}

}  // namespace vesto
