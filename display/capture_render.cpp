#include "display/capture_render.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "display/area_resize.h"
#include "display/grey_fill.h"

namespace vesto {

static_assert(cv::COLOR_BayerBG2BGR == 46 && cv::COLOR_BayerGB2BGR == 47 &&
                  cv::COLOR_BayerGR2BGR == 49,
              "the sensors' patterns are given by these conversion codes");

int bayerCodeForModel(std::string_view modelName) {
    if (modelName == "NVX42L" || modelName == "NVX45") return cv::COLOR_BayerGR2BGR;
    if (modelName == "NVX57") return cv::COLOR_BayerGB2BGR;
    return cv::COLOR_BayerBG2BGR;
}

namespace {

// Rows stretched at a time when the thumbnail is reduced on the way: a band
// of the largest frame (16 x 12 KB) stays in the cache for the reduction.
constexpr int kBandRows = 16;

bool reducesToThumb(int width, int height) {
    return width > kThumbSize.width && height > kThumbSize.height;
}

// The plain grey picture and its thumbnail in one pass over the frame.
void greyWithThumb(SampleBytes samples, int width, int height, const StretchTable& lut,
                   cv::Mat& picture, cv::Mat& thumb) {
    AreaReducer reducer({width, height}, kThumbSize, CV_8UC3);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 2;
    for (int y0 = 0; y0 < height; y0 += kBandRows) {
        const int rows = std::min(kBandRows, height - y0);
        cv::Mat band = picture.rowRange(y0, y0 + rows);
        stretchToBgr(samples.subspan(static_cast<std::size_t>(y0) * rowBytes), width, rows, lut,
                     band);
        for (int y = 0; y < rows; ++y) reducer.addRow(band.ptr<std::uint8_t>(y));
    }
    reducer.finish(thumb);
}

}  // namespace

CaptureRenderResult renderCaptureFrame(SampleBytes samples, int width, int height,
                                       const StretchTable& lut, const CaptureRenderOptions& options,
                                       cv::Mat& picture, cv::Mat& thumb) {
    CaptureRenderResult result;
    if (frameFit(samples, width, height) != FrameFit::Fits) {
        result.fit = blackPicture(picture, width, height, CV_8UC3);
        blackPicture(thumb, kThumbSize.width, kThumbSize.height, CV_8UC3);
        return result;
    }
    picture.create(height, width, CV_8UC3);
    const bool colour = options.colorCamera && options.binMode == 1;
    const bool marks = options.noiseAnalysis || options.imageAreaBox;
    if (!colour && !marks && reducesToThumb(width, height)) {
        greyWithThumb(samples, width, height, lut, picture, thumb);
        return result;
    }
    if (colour) {
        cv::Mat grey;
        stretchToGrey(samples, width, height, lut, grey);
        cv::cvtColor(grey, picture, options.bayerCode);
    } else {
        stretchToBgr(samples, width, height, lut, picture);
    }
    if (options.noiseAnalysis)
        result.noise =
            noiseAnalysis(samples, width, height, picture, options.overscanRect, options.font);
    if (options.imageAreaBox) {
        const cv::Rect& a = options.imageArea;
        cv::rectangle(picture, cv::Point(a.x, a.y), cv::Point(a.x + a.width, a.y + a.height),
                      cv::Scalar(0, 255, 0), 1, cv::LINE_8);
    }
    // Taken from the finished picture, so it shows the marks.
    resizeArea(picture, thumb, kThumbSize);
    return result;
}

std::string frameSizeText(int width, int height) {
    return "X=" + std::to_string(width) + " Y=" + std::to_string(height);
}

}  // namespace vesto
