#include "display/capture_render.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "display/area_resize.h"
#include "display/grey_fill.h"
#include "display/row_split.h"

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

bool reducesToThumb(int width, int height) {
    return width > kThumbSize.width && height > kThumbSize.height;
}

// The plain grey picture and its thumbnail in one pass over the frame, on
// both cores: each takes a band of thumbnail rows and the frame rows under
// it. Each frame row is looked up once into the picture's three channels and
// a grey row, which is reduced in one channel: the three channels of a grey
// picture are equal, so their reductions are too.
void greyWithThumb(SampleBytes samples, int width, int height, const StretchTable& lut,
                   cv::Mat& picture, cv::Mat& thumb) {
    cv::Mat greyThumb(kThumbSize, CV_8UC1);
    const cv::Size frame(width, height);
    // The picture rows each band writes: the second band's begin at its first source row.
    const int middle = kThumbSize.height / 2;
    const int split =
        AreaReducer(frame, kThumbSize, CV_8UC1, middle, kThumbSize.height).firstSourceRow();
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 2;
    forTwoHalves(kThumbSize.height, middle, picture.total(), [&](int first, int end) {
        AreaReducer reducer(frame, kThumbSize, CV_8UC1, first, end);
        const int writeFrom = first == 0 ? 0 : split;
        const int writeTo = end == kThumbSize.height ? height : split;
        const int from = std::min(writeFrom, reducer.firstSourceRow());
        const int to = std::max(writeTo, reducer.endSourceRow());
        std::vector<std::uint8_t> grey(static_cast<std::size_t>(width));
        std::vector<std::uint8_t> spare(static_cast<std::size_t>(width) * 3);
        for (int y = from; y < to; ++y) {
            // A row of the other band's picture is looked up only for this band's thumbnail.
            const bool writes = y >= writeFrom && y < writeTo;
            greyAndBgrRow(samples.data() + static_cast<std::size_t>(y) * rowBytes, grey.data(),
                          writes ? picture.ptr<std::uint8_t>(y) : spare.data(), width, lut.data());
            if (y >= reducer.firstSourceRow() && y < reducer.endSourceRow())
                reducer.addRow(grey.data());
        }
        reducer.finishRows(greyThumb);
    });
    cv::cvtColor(greyThumb, thumb, cv::COLOR_GRAY2BGR);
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
