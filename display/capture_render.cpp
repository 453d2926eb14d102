#include "display/capture_render.h"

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

CaptureRenderResult renderCaptureFrame(const std::uint8_t* samples, int width, int height,
                                       const StretchTable& lut, const CaptureRenderOptions& options,
                                       cv::Mat& picture, cv::Mat& thumb) {
    CaptureRenderResult result;
    picture.create(height, width, CV_8UC3);
    if (options.colorCamera && options.binMode == 1) {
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
    resizeArea(picture, thumb, kThumbSize);
    return result;
}

std::string frameSizeText(int width, int height) {
    return "X=" + std::to_string(width) + " Y=" + std::to_string(height);
}

}  // namespace vesto
