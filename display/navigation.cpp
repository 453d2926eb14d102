/*
 * Maps clicks to scroll positions and to a focus centre, and marks the visible part on the
 * thumbnail. screenViewScroll gives its rectangle in the thumbnail pixels screenViewPicture draws
 * in, both scaled by kThumbSize. No state is kept between calls.
 */
#include "display/navigation.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "display/frame.h"

namespace vesto {

cv::Mat screenViewPicture(const cv::Mat& thumb, int rectWidth, int rectHeight, int centerX,
                          int centerY) {
    // Drawn into a clone, so the caller's thumbnail stays unmarked for the next rectangle.
    cv::Mat picture;
    if (thumb.size() == kThumbSize && thumb.type() == CV_8UC3)
        picture = thumb.clone();
    else
        picture = cv::Mat::zeros(kThumbSize, CV_8UC3);
    cv::rectangle(picture, cv::Point(centerX - rectWidth / 2, centerY - rectHeight / 2),
                  cv::Point(centerX + rectWidth / 2, centerY + rectHeight / 2),
                  cv::Scalar(255, 0, 0), 1, cv::LINE_8);
    return picture;
}

ScreenViewScroll screenViewScroll(cv::Size viewport, cv::Size picture, cv::Point click,
                                  int verticalMaximum) {
    ScreenViewScroll s;
    if (picture.width <= 0 || picture.height <= 0) return s;
    const int thumbWidth = kThumbSize.width, thumbHeight = kThumbSize.height;
    // A 980 x 640 viewport on a 1960 x 1280 picture gives 98 x 64; a click at (98, 64) then
    // scrolls to 490 and verticalMaximum - 320.
    s.rectWidth = viewport.width * thumbWidth / picture.width;
    s.rectHeight = viewport.height * thumbHeight / picture.height;
    // Both positions are worked out in floating point and then truncated.
    s.horizontal = static_cast<int>((click.x - s.rectWidth * 0.5) * picture.width / thumbWidth);
    s.vertical = static_cast<int>(verticalMaximum -
                                  (click.y - s.rectHeight * 0.5) * picture.height * 0.0078125);
    return s;
}

cv::Point focusCenterForClick(cv::Point click, int frameWidth, int frameHeight) {
    // On a frame 150 wide, x is raised to 100, then lowered to 50: the upper limit wins.
    int x = std::max(click.x, kFocusAreaWidth / 2);
    x = std::min(x, frameWidth - kFocusAreaWidth / 2);
    int y = std::max(click.y, kFocusAreaHeight / 2);
    y = std::min(y, frameHeight - kFocusAreaHeight / 2);
    // A frame narrower than the area itself keeps the centre on the picture.
    return {std::max(x, 0), std::max(y, 0)};
}

}  // namespace vesto
