/*
 * Turns a frame's samples into the Preview picture and its thumbnail, then draws the focus area
 * and the optional guides. renderPreviewFrame stretches the samples through the lookup table,
 * shrinks the result and marks the full-size picture last. The guides follow the picture's size,
 * while the focus area follows the centre and size in the overlay record.
 */
#include "display/preview_render.h"

#include <opencv2/imgproc.hpp>

#include "display/grey_fill.h"
#include "display/overlay_text.h"

namespace vesto {
namespace {

const cv::Scalar kRed(0, 0, 255);
const cv::Scalar kGreen(0, 255, 0);
const cv::Scalar kYellow(0, 255, 255);
const cv::Scalar kDarkYellow(0, 200, 200);

void line(cv::Mat& picture, int x0, int y0, int x1, int y1, const cv::Scalar& colour) {
    cv::line(picture, {x0, y0}, {x1, y1}, colour, 1, cv::LINE_8);
}

}  // namespace

void drawPreviewOverlays(cv::Mat& picture, const PreviewOverlay& o) {
    // A 200 x 100 area centred on (300, 200) runs from (200, 150) to (400, 250).
    const int left = o.centerX - o.areaWidth / 2, top = o.centerY - o.areaHeight / 2;
    cv::rectangle(picture, cv::Point(left, top),
                  cv::Point(o.centerX + o.areaWidth / 2, o.centerY + o.areaHeight / 2), kRed, 1,
                  cv::LINE_8);
    line(picture, o.centerX - 3, o.centerY, o.centerX + 3, o.centerY, kRed);
    line(picture, o.centerX, o.centerY - 3, o.centerX, o.centerY + 3, kRed);
    drawOverlayText(picture, "Focus Area", {left, top - 3}, kRed, o.font);

    const int w = picture.cols, h = picture.rows;
    if (o.cross) {
        // The arms leave a 4-pixel gap around the centre.
        line(picture, 0, h / 2, w / 2 - 4, h / 2, kGreen);
        // The end at w is one past the last column; cv::line clips it to the picture.
        line(picture, w / 2 + 4, h / 2, w, h / 2, kGreen);
        line(picture, w / 2, 0, w / 2, h / 2 - 4, kGreen);
        line(picture, w / 2, h / 2 + 4, w / 2, h, kGreen);
    }
    if (o.grid) {
        // Lines at the quarters; with the cross also on, the middle pair runs through its gap.
        for (int y : {h / 4, h / 2, 3 * h / 4}) line(picture, 0, y, w, y, kGreen);
        for (int x : {w / 4, w / 2, 3 * w / 4}) line(picture, x, 0, x, h, kGreen);
    }
    if (o.circles) {
        const cv::Point centre(w / 2, h / 2);
        // At height 600 the radii are 300 and 100; the innermost circle stays at 10 pixels for any
        // size.
        cv::circle(picture, centre, h / 2, kYellow, 1, cv::LINE_8);
        cv::circle(picture, centre, h / 6, kYellow, 1, cv::LINE_8);
        cv::circle(picture, centre, 10, kDarkYellow, 1, cv::LINE_8);
    }
}

FrameFit renderPreviewFrame(SampleBytes samples, int width, int height, const StretchTable& lut,
                            const PreviewOverlay& overlay, cv::Mat& picture, cv::Mat& thumb) {
    // When the frame does not fit, the thumbnail is still given its usual size through
    // blackPicture, and no overlays are drawn.
    if (stretchToBgr(samples, width, height, lut, picture) != FrameFit::Fits)
        return blackPicture(thumb, kThumbSize.width, kThumbSize.height, CV_8UC3);
    // Taken before the overlays, so the screen view never shows them.
    cv::resize(picture, thumb, kThumbSize, 0, 0, cv::INTER_LINEAR);
    drawPreviewOverlays(picture, overlay);
    return FrameFit::Fits;
}

}  // namespace vesto
