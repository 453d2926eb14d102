#include "display/capture_render.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "display/area_resize.h"
#include "display/grey_fill.h"
#include "display/histogram.h"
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

// A band of thumbnail rows, the reducer that makes them and the frame rows
// it walks: those under its thumbnail rows, and those of the picture it
// writes. The second band writes from its first source row on, the first
// band up to there, so each picture row is written by one band only.
struct ThumbBand {
    AreaReducer reducer;
    int writeFrom, writeTo;  // picture rows this band writes
    int from, to;            // frame rows it walks
    bool writes(int y) const { return y >= writeFrom && y < writeTo; }
    bool reduces(int y) const {
        return y >= reducer.firstSourceRow() && y < reducer.endSourceRow();
    }
};

// Runs walk on both cores, one band of the thumbnail (of `type`) each, and
// gathers their rows in thumb.
void forThumbBands(int width, int height, int type, cv::Mat& thumb,
                   const std::function<void(ThumbBand&)>& walk) {
    const cv::Size frame(width, height);
    const int middle = kThumbSize.height / 2;
    const int split =
        AreaReducer(frame, kThumbSize, type, middle, kThumbSize.height).firstSourceRow();
    thumb.create(kThumbSize, type);
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    forTwoHalves(kThumbSize.height, middle, pixels, [&](int first, int end) {
        ThumbBand band{AreaReducer(frame, kThumbSize, type, first, end), first == 0 ? 0 : split,
                       end == kThumbSize.height ? height : split, 0, 0};
        band.from = std::min(band.writeFrom, band.reducer.firstSourceRow());
        band.to = std::max(band.writeTo, band.reducer.endSourceRow());
        walk(band);
        band.reducer.finishRows(thumb);
    });
}

// The plain grey picture, its thumbnail and the histogram in one pass over
// the frame. Each frame row is looked up once into the picture's three
// channels and a grey row, which is reduced in one channel: the three
// channels of a grey picture are equal, so their reductions are too. The
// rows a band writes are counted while they are at hand.
void greyWithThumb(SampleBytes samples, int width, int height, const StretchTable& lut,
                   cv::Mat& picture, cv::Mat& thumb, HistogramBins& bins) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 2;
    cv::Mat greyThumb;
    HighByteCounter counted[2];
    forThumbBands(width, height, CV_8UC1, greyThumb, [&](ThumbBand& band) {
        HighByteCounter& counter = counted[band.writeFrom == 0 ? 0 : 1];
        std::vector<std::uint8_t> grey(static_cast<std::size_t>(width));
        std::vector<std::uint8_t> spare(static_cast<std::size_t>(width) * 3);
        for (int y = band.from; y < band.to; ++y) {
            // A row of the other band's picture is looked up only for this band's thumbnail.
            const std::uint8_t* row = samples.data() + static_cast<std::size_t>(y) * rowBytes;
            const bool writes = band.writes(y);
            greyAndBgrRow(row, grey.data(), writes ? picture.ptr<std::uint8_t>(y) : spare.data(),
                          width, lut.data());
            if (writes) counter.add(row, static_cast<std::size_t>(width));
            if (band.reduces(y)) band.reducer.addRow(grey.data());
        }
    });
    cv::cvtColor(greyThumb, thumb, cv::COLOR_GRAY2BGR);
    bins.fill(0);
    counted[0].addTo(bins);
    counted[1].addTo(bins);
}

// The colour picture and its thumbnail in one pass over the frame. OpenCV's
// Bayer conversion reads the rows above and below each row, copies the first
// and last rows from their neighbours, and takes the pattern's phase from a
// row's parity; so the rows are converted a chunk at a time from a chunk that
// starts on an even row, has a row of margin above and below (or the frame's
// edge) and at least three rows, and only the rows inside the margins are kept.
constexpr int kColourChunkRows = 32;

void colourWithThumb(SampleBytes samples, int width, int height, const StretchTable& lut,
                     int bayerCode, cv::Mat& picture, cv::Mat& thumb) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 2;
    const std::size_t pixelBytes = static_cast<std::size_t>(width) * 3;
    forThumbBands(width, height, CV_8UC3, thumb, [&](ThumbBand& band) {
        cv::Mat grey, bgr;
        for (int c0 = band.from; c0 < band.to; c0 += kColourChunkRows) {
            const int c1 = std::min(band.to, c0 + kColourChunkRows);
            const int g1 = std::min(height, c1 + 1);
            const int g0 = std::max(0, std::min(c0 - 1, g1 - 3)) & ~1;
            stretchToGrey(samples.subspan(static_cast<std::size_t>(g0) * rowBytes), width, g1 - g0,
                          lut, grey);
            cv::cvtColor(grey, bgr, bayerCode);
            for (int y = c0; y < c1; ++y) {
                const std::uint8_t* row = bgr.ptr<std::uint8_t>(y - g0);
                if (band.writes(y)) std::memcpy(picture.ptr<std::uint8_t>(y), row, pixelBytes);
                if (band.reduces(y)) band.reducer.addRow(row);
            }
        }
    });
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
    if (!marks && reducesToThumb(width, height)) {
        if (colour)
            colourWithThumb(samples, width, height, lut, options.bayerCode, picture, thumb);
        else
            greyWithThumb(samples, width, height, lut, picture, thumb, result.histogram.emplace());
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
