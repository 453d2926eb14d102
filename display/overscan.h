#pragma once
// The overscan (masked, dark reference) rectangles and the level measured in
// them: per bin from the model record for Capture frames, per model from our
// own table for Preview and Focus frames.
#include <cstdint>
#include <opencv2/core.hpp>
#include <optional>
#include <string_view>

#include "app/app_state.h"
#include "display/frame.h"

namespace vesto {

// Empty for a model without a row (no model selected, or one whose Preview
// and Focus frames carry no overscan we measure).
std::optional<cv::Rect> previewOverscanRect(std::string_view modelName);
std::optional<cv::Rect> focusOverscanRect(std::string_view modelName);
// The model record's rectangle for binMode 1 ... 4; empty for any other bin.
std::optional<cv::Rect> captureOverscanRect(const ModelRecord& model, int binMode);

enum class OverscanOutcome {
    Measured,
    NoRectangle,    // no rectangle for this model or bin
    OutsideFrame,   // the rectangle has no part inside the frame
    FrameTooLarge,  // the frame does not fit the samples' buffer
    Downloading,    // the buffer is being downloaded into: nothing read
};

struct OverscanMeasure {
    OverscanOutcome outcome = OverscanOutcome::NoRectangle;
    std::uint16_t level = 0;  // the rectangle's mean, truncated toward zero
};

// Measures the mean over the rectangle, clipped to the frame.
OverscanMeasure measureOverscan(SampleBytes samples, int width, int height,
                                std::optional<cv::Rect> rect);

}  // namespace vesto
