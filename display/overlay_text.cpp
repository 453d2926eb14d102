#include "display/overlay_text.h"

#include <cmath>
#include <opencv2/imgproc.hpp>

namespace vesto {

OverlayFontRecord makeOverlayFont() {
    OverlayFontRecord font;
    font.face = cv::FONT_HERSHEY_SIMPLEX;
    font.hscale = 0.5;
    font.vscale = 0.5;
    font.shear = 0.0;
    font.thickness = 1;
    font.lineType = cv::LINE_8;
    return font;
}

void drawOverlayText(cv::Mat& picture, const std::string& text, cv::Point org,
                     const cv::Scalar& colour, const OverlayFontRecord& font) {
    // OpenCV's text drawing has one scale for both directions; our font keeps
    // them equal.
    cv::putText(picture, text, org, font.face, font.vscale, colour, font.thickness, font.lineType);
}

}  // namespace vesto
