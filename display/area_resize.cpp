#include "display/area_resize.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace vesto {
namespace {

// One source index and the weight it carries into one destination index.
struct Tap {
    int source;
    int target;
    float weight;  // covered part / scale, so the weights of one target sum to 1
};

double areaScale(int n, int m) {
    return static_cast<double>(n) / m;
}

// The weight of a source pixel covered whole.
float fullWeight(int n, int m) {
    return static_cast<float>(1.0 / areaScale(n, m));
}

// The taps of a reduction from n source to m destination pixels, in source order.
std::vector<Tap> areaTaps(int n, int m) {
    const double scale = areaScale(n, m);
    std::vector<Tap> taps;
    taps.reserve(static_cast<std::size_t>(n) + static_cast<std::size_t>(m));
    for (int d = 0; d < m; ++d) {
        const double start = d * scale, end = start + scale;
        const int first = static_cast<int>(std::floor(start));
        const int last = std::min(n, static_cast<int>(std::ceil(end)));
        for (int s = first; s < last; ++s) {
            const double covered = std::min<double>(s + 1, end) - std::max<double>(s, start);
            if (covered > 1e-6) taps.push_back({s, d, static_cast<float>(covered / scale)});
        }
    }
    return taps;
}

// Whole rows summed in 16 bits before they could overflow.
constexpr int kMaxWholeRows = 65535 / 255;

void addRow(const uchar* src, std::uint16_t* sum, int n) {
    int i = 0;
#if CV_SIMD128
    for (; i + 16 <= n; i += 16) {
        cv::v_uint16x8 low, high;
        cv::v_expand(cv::v_load(src + i), low, high);
        cv::v_store(sum + i, cv::v_add_wrap(cv::v_load(sum + i), low));
        cv::v_store(sum + i + 8, cv::v_add_wrap(cv::v_load(sum + i + 8), high));
    }
#endif
    for (; i < n; ++i) sum[i] = static_cast<std::uint16_t>(sum[i] + src[i]);
}

}  // namespace

void resizeArea(const cv::Mat& src, cv::Mat& dst, cv::Size size) {
    if (src.depth() != CV_8U || size.width >= src.cols || size.height >= src.rows ||
        size.width <= 0 || size.height <= 0) {
        cv::resize(src, dst, size, 0, 0, cv::INTER_AREA);
        return;
    }
    const int cn = src.channels();
    const int rowValues = src.cols * cn;
    const std::vector<Tap> rows = areaTaps(src.rows, size.height);
    const std::vector<Tap> cols = areaTaps(src.cols, size.width);
    dst.create(size, src.type());

    // A source row covered whole carries exactly this weight.
    const float wholeWeight = fullWeight(src.rows, size.height);
    std::vector<float> sum(static_cast<std::size_t>(rowValues));
    std::vector<std::uint16_t> whole(static_cast<std::size_t>(rowValues));
    std::vector<float> out(static_cast<std::size_t>(size.width * cn));
    std::size_t r = 0;
    for (int y = 0; y < size.height; ++y) {
        // Vertical: the weighted sum of the source rows this row covers. The
        // rows covered whole are added as integers and weighted once; the
        // partly covered ones (at most two) one by one.
        std::fill(sum.begin(), sum.end(), 0.0f);
        std::fill(whole.begin(), whole.end(), std::uint16_t{0});
        int wholeCount = 0;
        for (; r < rows.size() && rows[r].target == y; ++r) {
            const Tap& t = rows[r];
            const uchar* line = src.ptr<uchar>(t.source);
            if (t.weight == wholeWeight && wholeCount < kMaxWholeRows) {
                addRow(line, whole.data(), rowValues);
                ++wholeCount;
            } else {
                for (int i = 0; i < rowValues; ++i)
                    sum[static_cast<std::size_t>(i)] += t.weight * line[i];
            }
        }
        for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += wholeWeight * whole[i];
        // Horizontal: the same over the columns of that sum.
        std::fill(out.begin(), out.end(), 0.0f);
        const auto channels = static_cast<std::size_t>(cn);
        for (const Tap& t : cols) {
            const std::size_t to = static_cast<std::size_t>(t.target) * channels;
            const std::size_t from = static_cast<std::size_t>(t.source) * channels;
            for (std::size_t c = 0; c < channels; ++c) out[to + c] += t.weight * sum[from + c];
        }
        uchar* d = dst.ptr<uchar>(y);
        for (std::size_t i = 0; i < out.size(); ++i) d[i] = cv::saturate_cast<uchar>(out[i]);
    }
}

}  // namespace vesto
