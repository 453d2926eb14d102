#pragma once
// Texts drawn into pictures: the overlay font and the "##.#" number format of
// the figures printed beside the measuring boxes.
#include <opencv2/core.hpp>
#include <string>

#include "app/app_state.h"
#include "platform/text_format.h"  // formatTenths

namespace vesto {

// Simplex face, both scales 0.5, no shear, thickness 1, 8-connected lines.
OverlayFontRecord makeOverlayFont();

// org is the start of the text's base line.
void drawOverlayText(cv::Mat& picture, const std::string& text, cv::Point org,
                     const cv::Scalar& colour, const OverlayFontRecord& font);

}  // namespace vesto
