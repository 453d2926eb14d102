#pragma once
// Area interpolation for large reductions (a whole frame to its thumbnail):
// every destination pixel is the mean of the source area it covers, partly
// covered pixels counting by the part covered. The same rule as OpenCV's
// INTER_AREA, but summing whole rows first, which runs several times faster
// than OpenCV's general path for a non-integer ratio, and fed row by row, so
// a rendering can reduce each row while it is still in the cache.
#include <cstdint>
#include <opencv2/core.hpp>
#include <vector>

namespace vesto {

// Reduces an 8-bit picture (1 to 4 channels) of `source` size to `target`
// size (smaller in both directions), taking the source rows one at a time,
// top to bottom. A reducer may make only the target rows [firstRow, endRow):
// it then takes the source rows from firstSourceRow() to endSourceRow(), and
// two reducers of adjacent bands give the rows of one whole reduction.
class AreaReducer {
public:
    AreaReducer(cv::Size source, cv::Size target, int type);
    AreaReducer(cv::Size source, cv::Size target, int type, int firstRow, int endRow);
    int firstSourceRow() const { return firstSourceRow_; }
    int endSourceRow() const { return endSourceRow_; }
    // Feeds the next source row (source width x channels bytes).
    void addRow(const std::uint8_t* row);
    // Writes the reduction into dst (made target size, the picture's type)
    // once every source row was fed.
    void finish(cv::Mat& dst);
    // Writes this reducer's target rows into the same rows of dst, which the
    // caller has made target size of the picture's type.
    void finishRows(cv::Mat& dst);

private:
    struct Tap {
        int source;
        int target;
        float weight;  // covered part / scale: the weights of one target sum to 1
    };
    static std::vector<Tap> taps(int n, int m, float& wholeWeight);
    void emitRow();
    cv::Mat partialRow();

    cv::Size target_;
    int type_;
    int firstRow_ = 0, endRow_ = 0;
    int firstSourceRow_ = 0, endSourceRow_ = 0;
    int channels_;
    std::vector<Tap> rowTaps_, columnTaps_;
    float wholeRowWeight_ = 0.0f;
    std::size_t nextTap_ = 0;
    int sourceRow_ = 0;
    int targetRow_ = 0;
    int wholeCount_ = 0;
    std::vector<std::uint16_t> whole_;  // rows covered whole, summed as integers
    std::vector<float> partial_;        // partly covered rows, weighted
    cv::Mat scaled_;                    // one row converted to float and weighted
    cv::Mat out_;
};

// src: 8-bit, any number of channels (OpenCV does pictures of more than 4). dst is made size x
// src's type. When the size is not smaller than src in both directions, cv::resize does the work.
// A large picture is reduced in two bands of target rows at once, one per core.
void resizeArea(const cv::Mat& src, cv::Mat& dst, cv::Size size);

}  // namespace vesto
