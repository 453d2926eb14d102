#include "display/view_zoom.h"

#include <algorithm>
#include <cmath>

namespace vesto {
namespace {

// Factors closer than this are the same step: a Fit Window factor that
// happens to equal a step counts as that step.
constexpr double kSameFactor = 1e-9;

// The offset along one axis: the frame point under the pointer stays, and
// the picture covers the viewport where it is larger, else sits at 0.
int anchoredOffset(int pointer, int offset, double from, double to, int pictureSize, int viewSize) {
    if (pictureSize <= viewSize) return 0;
    const double framePoint = (pointer - offset) / from;
    const int wanted = static_cast<int>(std::lround(pointer - framePoint * to));
    return std::clamp(wanted, viewSize - pictureSize, 0);
}

}  // namespace

double nextZoomStep(double factor, int direction) {
    if (direction > 0) {
        for (double step : kZoomSteps)
            if (step > factor + kSameFactor) return step;
    } else if (direction < 0) {
        for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
            if (*it < factor - kSameFactor) return *it;
    }
    return factor;
}

int zoomedSize(int frameSize, double factor) {
    return static_cast<int>(frameSize * factor);
}

ViewPlace anchoredPlace(int pointerX, int pointerY, ViewPlace place, double from, double to,
                        int frameWidth, int frameHeight, int viewWidth, int viewHeight) {
    ViewPlace next;
    next.left =
        anchoredOffset(pointerX, place.left, from, to, zoomedSize(frameWidth, to), viewWidth);
    next.top =
        anchoredOffset(pointerY, place.top, from, to, zoomedSize(frameHeight, to), viewHeight);
    return next;
}

ScrollPositions scrollPositionsFor(ViewPlace place, int pictureWidth, int pictureHeight,
                                   int viewWidth, int viewHeight) {
    const int overX = std::max(0, pictureWidth - viewWidth);
    const int overY = std::max(0, pictureHeight - viewHeight);
    ScrollPositions positions;
    positions.horizontal = std::clamp(-place.left, 0, overX);
    positions.vertical = std::clamp(overY + place.top, 0, overY);
    return positions;
}

FramePoint framePointAt(int pointerX, int pointerY, ViewPlace place, double factor) {
    return {(pointerX - place.left) / factor, (pointerY - place.top) / factor};
}

}  // namespace vesto
