#include "display/row_split.h"

#include <algorithm>
#include <opencv2/core/utility.hpp>

// The race detector cannot see OpenCV's pool hand work to its threads and
// collect it again (the pool is not built for it), so the hand-over is told
// to it here; elsewhere these do nothing.
#if defined(__SANITIZE_THREAD__)
#define VESTO_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VESTO_TSAN 1
#endif
#endif

#ifdef VESTO_TSAN
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace vesto {
namespace {

void handOver([[maybe_unused]] void* token) {
#ifdef VESTO_TSAN
    __tsan_release(token);
#endif
}

void takeOver([[maybe_unused]] void* token) {
#ifdef VESTO_TSAN
    __tsan_acquire(token);
#endif
}

// The two halves as OpenCV's loop body, made before the hand-over so the
// race detector sees the whole body handed over.
class Halves final : public cv::ParallelLoopBody {
public:
    Halves(int count, int middle, const std::function<void(int, int)>& work)
        : count_(count), middle_(middle), work_(work) {}
    void operator()(const cv::Range& halves) const override {
        takeOver(&token);
        for (int half = halves.start; half < halves.end; ++half)
            half == 0 ? work_(0, middle_) : work_(middle_, count_);
        handOver(&token);
    }
    mutable int token = 0;

private:
    int count_, middle_;
    const std::function<void(int, int)>& work_;
};

}  // namespace

void forTwoHalves(int count, int middle, std::size_t pixels,
                  const std::function<void(int begin, int end)>& work) {
    if (count <= 0) return;
    middle = std::clamp(middle, 0, count);
    if (pixels < kSplitMinPixels || middle == 0 || middle == count) {
        work(0, count);
        return;
    }
    // OpenCV's pool runs the halves: its threads are waiting already, and an
    // OpenCV loop inside a half (a colour conversion) runs on that half's
    // thread instead of asking the busy pool for more.
    const Halves halves(count, middle, work);
    handOver(&halves.token);
    cv::parallel_for_(cv::Range(0, 2), halves, 2);
    takeOver(&halves.token);
}

}  // namespace vesto
