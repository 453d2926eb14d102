#pragma once
// Moving around the Capture picture with the mouse: the zoom steps the wheel
// walks through, the picture's place that keeps one frame point under the
// pointer, and the scroll-bar positions that show a given place.
#include <array>

namespace vesto {

// The Zoom menu's fixed factors, smallest first.
inline constexpr std::array<double, 6> kZoomSteps{0.25, 0.5, 0.75, 1.0, 1.5, 2.0};

// The next step above (direction > 0) or below (direction < 0) the factor;
// a factor between steps (Fit Window) goes to the nearest step that way. At
// either end the factor stays as it is.
double nextZoomStep(double factor, int direction);

// The picture's top-left corner in viewport pixels: 0 or negative where the
// picture is larger than the viewport.
struct ViewPlace {
    int left = 0;
    int top = 0;
};

// A picture of frame width x height at a factor, truncated as Image1 is sized.
int zoomedSize(int frameSize, double factor);

// The place after a zoom from `from` to `to` that keeps the frame point under
// the pointer (viewport pixels) under it, held inside the range the scroll
// bars allow: a picture that fits sits at 0.
ViewPlace anchoredPlace(int pointerX, int pointerY, ViewPlace place, double from, double to,
                        int frameWidth, int frameHeight, int viewWidth, int viewHeight);

// The scroll positions that show a place: the horizontal bar counts pixels
// from the left edge; the vertical bar stands at its maximum (the amount the
// picture exceeds the viewport) for the top and at 0 for the bottom.
struct ScrollPositions {
    int horizontal = 0;
    int vertical = 0;
};
ScrollPositions scrollPositionsFor(ViewPlace place, int pictureWidth, int pictureHeight,
                                   int viewWidth, int viewHeight);

// The frame pixel under a viewport point at a place and factor.
struct FramePoint {
    double x = 0;
    double y = 0;
};
FramePoint framePointAt(int pointerX, int pointerY, ViewPlace place, double factor);

}  // namespace vesto
