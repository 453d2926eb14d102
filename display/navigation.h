#pragma once
// Moving around the picture: the screen view (the whole-frame thumbnail with
// a rectangle on the part in view), where a click on it scrolls the Capture
// picture, and where a click on the Preview picture puts the focus area.
#include <opencv2/core.hpp>

namespace vesto {

// The focus area the Preview picture shows and the camera reads the focus band from.
inline constexpr int kFocusAreaWidth = 200;
inline constexpr int kFocusAreaHeight = 100;

// A copy of the thumbnail (196 x 128; black when there is none yet) with a
// blue rectangle of rectWidth x rectHeight centred on (centerX, centerY).
cv::Mat screenViewPicture(const cv::Mat& thumb, int rectWidth, int rectHeight, int centerX,
                          int centerY);

struct ScreenViewScroll {
    int rectWidth = 0, rectHeight = 0;  // the viewport's share of the picture, thumbnail pixels
    int horizontal = 0, vertical = 0;   // positions of TrackBarH and TrackBarV
};

// A click at `click` on the screen view while the viewport of size `viewport`
// shows a picture of size `picture` (zoomed): the rectangle the viewport
// covers in thumbnail pixels, and the scroll positions that put the part
// around the click in view. The vertical bar counts down from its maximum.
ScreenViewScroll screenViewScroll(cv::Size viewport, cv::Size picture, cv::Point click,
                                  int verticalMaximum);

// A click at `click` on a Preview picture of the frame's size: the new centre
// of the focus area, kept at least 100 pixels from the left and right edges
// and 50 from the top and bottom (raised first, then lowered).
cv::Point focusCenterForClick(cv::Point click, int frameWidth, int frameHeight);

}  // namespace vesto
