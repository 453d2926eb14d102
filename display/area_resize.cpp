/*
 * Averages source areas in two passes driven by lists of weighted taps. addRow sums source rows
 * into whole_ or partial_; once a tap belongs to a later target row, emitRow joins the sums,
 * weighs them over the columns and stores the row in out_. Rows must come in order from
 * firstSourceRow() without gaps, because the reducer counts them itself. finishRows comes last: it
 * emits what is pending and copies the band to dst. resizeArea runs this per band or hands the
 * work to cv::resize.
 */
#include "display/area_resize.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/imgproc.hpp>

#include "display/row_split.h"

namespace vesto {
namespace {

// Whole rows summed in 16 bits before they could overflow.
constexpr int kMaxWholeRows = 65535 / 255;

// The wrapping add cannot wrap while the caller keeps to kMaxWholeRows: 257 rows of 255 make
// exactly 65535. The last loop takes the values left after the blocks of 16, or the whole row
// without SIMD.
void addWhole(const std::uint8_t* src, std::uint16_t* sum, int n) {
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

// The taps of a reduction from n source to m target pixels, in source order
// (and in target order); wholeWeight is the weight of a pixel covered whole.
std::vector<AreaReducer::Tap> AreaReducer::taps(int n, int m, float& wholeWeight) {
    // Reducing 5 to 2 gives scale 2.5: target 0 takes sources 0 and 1 at 0.4 and source 2 at 0.2;
    // target 1 takes source 2 at 0.2 and sources 3 and 4 at 0.4.
    const double scale = static_cast<double>(n) / m;
    wholeWeight = static_cast<float>(1.0 / scale);
    std::vector<Tap> taps;
    taps.reserve(static_cast<std::size_t>(n) + static_cast<std::size_t>(m));
    for (int d = 0; d < m; ++d) {
        const double start = d * scale, end = start + scale;
        const int first = static_cast<int>(std::floor(start));
        // Rounding may put end just above n; the limit keeps the last tap inside the source.
        const int last = std::min(n, static_cast<int>(std::ceil(end)));
        for (int s = first; s < last; ++s) {
            const double covered = std::min<double>(s + 1, end) - std::max<double>(s, start);
            // Drops slivers that exist only because a boundary was rounded off a whole pixel.
            if (covered > 1e-6) taps.push_back({s, d, static_cast<float>(covered / scale)});
        }
    }
    return taps;
}

AreaReducer::AreaReducer(cv::Size source, cv::Size target, int type)
    : AreaReducer(source, target, type, 0, target.height) {}

// firstRow_ is declared before endRow_, so it is already clamped when it serves as the lower bound
// here; a reversed band becomes empty.
AreaReducer::AreaReducer(cv::Size source, cv::Size target, int type, int firstRow, int endRow)
    : target_(target),
      type_(type),
      firstRow_(std::clamp(firstRow, 0, target.height)),
      endRow_(std::clamp(endRow, firstRow_, target.height)),
      channels_(CV_MAT_CN(type)) {
    float unused = 0.0f;
    rowTaps_ = taps(source.height, target.height, wholeRowWeight_);
    // Only the taps of this reducer's rows; they are in source order.
    std::erase_if(rowTaps_,
                  [&](const Tap& t) { return t.target < firstRow_ || t.target >= endRow_; });
    // For 5 rows to 2, the band [1, 2) needs source rows 2 to 4, and the band before it needs row
    // 2 as well. An empty band reports 0 to 0, so a feeding loop does nothing.
    firstSourceRow_ = rowTaps_.empty() ? 0 : rowTaps_.front().source;
    endSourceRow_ = rowTaps_.empty() ? 0 : rowTaps_.back().source + 1;
    sourceRow_ = firstSourceRow_;
    targetRow_ = firstRow_;
    columnTaps_ = taps(source.width, target.width, unused);
    const auto values =
        static_cast<std::size_t>(source.width) * static_cast<std::size_t>(channels_);
    whole_.assign(values, 0);
    partial_.assign(values, 0.0f);
    out_.create(std::max(endRow_ - firstRow_, 1), target.width, type);
}

void AreaReducer::addRow(const std::uint8_t* row) {
    const int n = static_cast<int>(whole_.size());
    // A source row across a target boundary has two taps and is used for both target rows.
    // nextTap_ only moves forward.
    for (; nextTap_ < rowTaps_.size() && rowTaps_[nextTap_].source == sourceRow_; ++nextTap_) {
        // Earlier target rows must be emitted before this row is added, since the sums hold one
        // target row at a time.
        const Tap& t = rowTaps_[nextTap_];
        while (targetRow_ < t.target) emitRow();
        // The exact float comparison works: a cover of exactly 1 goes through the same division
        // and cast as wholeRowWeight_. Whole rows beyond the 16-bit limit take the float path,
        // with the same weight.
        if (t.weight == wholeRowWeight_ && wholeCount_ < kMaxWholeRows) {
            addWhole(row, whole_.data(), n);
            ++wholeCount_;
        } else {
            // A partly covered row (at most two per target row).
            const cv::Mat line(1, n, CV_8UC1, const_cast<std::uint8_t*>(row));
            line.convertTo(scaled_, CV_32F, t.weight);
            cv::add(partialRow(), scaled_, partialRow());
        }
    }
    ++sourceRow_;
}

// Finishes the current target row: the vertical sums, then the same over the
// columns, into the output; then starts the next row.
void AreaReducer::emitRow() {
    const int n = static_cast<int>(whole_.size());
    // With rows 10, 20 and 40 at scale 2.5, the whole sum 30 x 0.4 gives 12 and the partial row 40
    // x 0.2 gives 8, together 20.
    cv::Mat(1, n, CV_16UC1, whole_.data()).convertTo(scaled_, CV_32F, wholeRowWeight_);
    cv::add(partialRow(), scaled_, partialRow());
    // Taps come in target order: each output value is summed in registers.
    const int cn = channels_;
    auto* d = out_.ptr<std::uint8_t>(targetRow_ - firstRow_);
    // One slot per channel, hence the limit of four channels.
    float acc[4] = {};
    int current = 0;
    for (const Tap& t : columnTaps_) {
        if (t.target != current) {
            for (int c = 0; c < cn; ++c)
                d[current * cn + c] = cv::saturate_cast<std::uint8_t>(acc[c]);
            std::fill(acc, acc + 4, 0.0f);
            current = t.target;
        }
        const float* from =
            partial_.data() + static_cast<std::size_t>(t.source) * static_cast<std::size_t>(cn);
        for (int c = 0; c < cn; ++c) acc[c] += t.weight * from[c];
    }
    // No later tap follows the last pixel to trigger its store, so it is written here.
    for (int c = 0; c < cn; ++c) d[current * cn + c] = cv::saturate_cast<std::uint8_t>(acc[c]);
    std::fill(whole_.begin(), whole_.end(), std::uint16_t{0});
    std::fill(partial_.begin(), partial_.end(), 0.0f);
    wholeCount_ = 0;
    ++targetRow_;
}

// A header over partial_, not a copy: results of the same size and type land in the vector itself.
cv::Mat AreaReducer::partialRow() {
    return cv::Mat(1, static_cast<int>(partial_.size()), CV_32FC1, partial_.data());
}

void AreaReducer::finish(cv::Mat& dst) {
    dst.create(target_, type_);
    finishRows(dst);
}

void AreaReducer::finishRows(cv::Mat& dst) {
    while (targetRow_ < endRow_) emitRow();
    // An empty band still has one placeholder row in out_, which must not be copied.
    if (endRow_ > firstRow_)
        out_.rowRange(0, endRow_ - firstRow_).copyTo(dst.rowRange(firstRow_, endRow_));
}

void resizeArea(const cv::Mat& src, cv::Mat& dst, cv::Size size) {
    if (src.depth() != CV_8U || src.channels() > 4 || size.width >= src.cols ||
        size.height >= src.rows || size.width <= 0 || size.height <= 0) {
        cv::resize(src, dst, size, 0, 0, cv::INTER_AREA);
        return;
    }
    // Each band writes only its own rows of dst.
    dst.create(size, src.type());
    forTwoHalves(size.height, src.total(), [&](int first, int end) {
        // Each band has its own reducer and sums; both may read the source row on their border.
        AreaReducer reducer(src.size(), size, src.type(), first, end);
        for (int y = reducer.firstSourceRow(); y < reducer.endSourceRow(); ++y)
            reducer.addRow(src.ptr<std::uint8_t>(y));
        reducer.finishRows(dst);
    });
}

}  // namespace vesto
