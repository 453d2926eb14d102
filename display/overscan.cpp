#include "display/overscan.h"

#include <array>

namespace vesto {
namespace {

struct OverscanRow {
    std::string_view models[3];  // the models sharing the row; unused slots empty
    std::uint16_t preview[4];    // x, y, width, height in Preview-frame pixels
    std::uint16_t focus[4];      // the same in Focus-frame pixels
};

// The NVX79's Preview rectangle is its whole image area, not a masked strip.
constexpr std::array<OverscanRow, 16> kOverscanRows{{
    {{"NVX31"}, {535, 3, 7, 350}, {1070, 8, 15, 180}},
    {{"NVX31PRO", "VIS5P", "VIS3P"}, {716, 2, 15, 500}, {1424, 10, 10, 180}},
    {{"NVX34", "NVX34PRO"}, {398, 2, 15, 280}, {787, 10, 10, 180}},
    {{"NVX42", "NVX42PRO"}, {777, 2, 7, 480}, {787, 10, 10, 180}},
    {{"NVX42L"}, {790, 25, 7, 480}, {1590, 50, 7, 180}},
    {{"NVX45"}, {874, 4, 7, 600}, {3486, 30, 7, 180}},
    {{"NVX53"}, {670, 25, 7, 960}, {1350, 50, 7, 180}},
    {{"NVX57"}, {2, 3, 7, 650}, {4072, 12, 7, 180}},
    {{"NVX59"}, {804, 20, 7, 1120}, {1610, 50, 7, 180}},
    {{"NVX64"}, {3, 5, 8, 745}, {14, 5, 7, 180}},
    {{"NVX66"}, {790, 25, 7, 480}, {26, 10, 7, 180}},
    {{"NVX73"}, {850, 8, 7, 500}, {3365, 20, 7, 180}},
    {{"NVX75"}, {500, 8, 7, 350}, {2000, 20, 7, 180}},
    {{"NVX78", "KR770"}, {710, 8, 7, 555}, {2820, 20, 7, 180}},
    {{"NVX79"}, {14, 6, 848, 675}, {49, 23, 7, 180}},
    {{"NVXW4K"}, {790, 25, 7, 480}, {790, 25, 7, 180}},
}};

const OverscanRow* findRow(std::string_view modelName) {
    for (const OverscanRow& row : kOverscanRows)
        for (std::string_view name : row.models)
            if (!name.empty() && name == modelName) return &row;
    return nullptr;
}

cv::Rect toRect(const std::uint16_t (&r)[4]) {
    return {r[0], r[1], r[2], r[3]};
}

}  // namespace

std::optional<cv::Rect> previewOverscanRect(std::string_view modelName) {
    const OverscanRow* row = findRow(modelName);
    if (row == nullptr) return std::nullopt;
    return toRect(row->preview);
}

std::optional<cv::Rect> focusOverscanRect(std::string_view modelName) {
    const OverscanRow* row = findRow(modelName);
    if (row == nullptr) return std::nullopt;
    return toRect(row->focus);
}

std::optional<cv::Rect> captureOverscanRect(const ModelRecord& model, int binMode) {
    if (binMode < 1 || binMode > 4) return std::nullopt;
    const auto i = static_cast<std::size_t>(binMode - 1);
    return cv::Rect(model.OverscanX[i], model.OverscanY[i], model.OverscanWidth[i],
                    model.OverscanHeight[i]);
}

OverscanMeasure measureOverscan(SampleBytes samples, int width, int height,
                                std::optional<cv::Rect> rect) {
    if (!rect) return {OverscanOutcome::NoRectangle, 0};
    if (frameFit(samples, width, height) != FrameFit::Fits)
        return {OverscanOutcome::FrameTooLarge, 0};
    // Only the mean is kept: one pass over the strip, whose rows lie a frame
    // row apart, instead of the four figures of RegionStatistics.
    const cv::Rect measured = *rect & cv::Rect(0, 0, width, height);
    if (measured.empty()) return {OverscanOutcome::OutsideFrame, 0};
    const double mean = cv::mean(frameMat(samples, width, height)(measured))[0];
    return {OverscanOutcome::Measured, static_cast<std::uint16_t>(static_cast<float>(mean))};
}

}  // namespace vesto
