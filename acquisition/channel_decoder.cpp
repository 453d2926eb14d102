#include "acquisition/channel_decoder.h"

#include <cstring>
#include <opencv2/core.hpp>
#include <string>
#include <utility>
#include <vector>

#include "acquisition/decoder_internal.h"
#include "acquisition/sample_kernels.h"

namespace vesto {
namespace {

using kernels::swap16;

// The pair split, in place: row pair i is read whole (2L samples from sample
// lead + 2iL) before rows 2i and 2i + 1 (samples 2iL ... 2iL + 2L - 1) are
// written, and nothing of a later row pair lies before that.
void pairSplit(const ChannelLayout& l, std::uint8_t* buffer, std::size_t lead) {
    const std::size_t L = static_cast<std::size_t>(l.rowLength);
    if (l.variant == PairVariant::NVX59) {
        kernels::forEachLine(buffer, lead, 2 * L, 2 * L, static_cast<std::size_t>(l.rowPairs),
                             [L](const std::uint16_t* in, std::uint16_t* out) {
                                 kernels::splitPairs(in, out, out + L, L);
                             });
    } else {
        // B goes one sample to the right on the even row; the last B spills
        // onto the first sample of the odd row, over the first A.
        kernels::forEachLine(buffer, lead, 2 * L, 2 * L, static_cast<std::size_t>(l.rowPairs),
                             [L](const std::uint16_t* in, std::uint16_t* out) {
                                 std::uint16_t* odd = out + L;
                                 out[0] = 0;
                                 kernels::splitPairs(in, odd, out + 1, L - 1);
                                 odd[L - 1] = swap16(in[2 * L - 2]);
                                 odd[0] = swap16(in[2 * L - 1]);
                             });
    }
    // Work rows the split does not reach keep the work area's cleared state.
    const std::size_t written = 2 * L * static_cast<std::size_t>(l.rowPairs);
    const std::size_t work = L * static_cast<std::size_t>(l.workRows);
    std::memset(buffer + 2 * written, 0, 2 * (work - written));
}

cv::Mat workHeader(const ChannelLayout& l, std::uint8_t* buffer) {
    return cv::Mat(l.workRows, l.rowLength, CV_16UC1, buffer);
}

// An owned copy of one part, flipped vertically where the stage says so.
cv::Mat copyPart(const cv::Mat& work, const ChannelLayout& l, int part) {
    const cv::Rect rect(l.parts[part].col, l.parts[part].row, l.partWidth, l.partHeight);
    cv::Mat copy;
    if (partFlipped(l.stage, part))
        cv::flip(work(rect), copy, 0);
    else
        work(rect).copyTo(copy);
    return copy;
}

void quadrantInterleave(const ChannelLayout& l, std::uint8_t* buffer) {
    const cv::Mat work = workHeader(l, buffer);
    const cv::Mat qa = copyPart(work, l, 0), qb = copyPart(work, l, 1), qc = copyPart(work, l, 2),
                  qd = copyPart(work, l, 3);
    const std::size_t h = static_cast<std::size_t>(l.partWidth), width = 2 * h;
    std::vector<std::uint16_t> even(width), odd(width);
    for (int r = 0; r < l.partHeight; ++r) {
        kernels::interleave(qb.ptr<std::uint16_t>(r), qc.ptr<std::uint16_t>(r), even.data(), h);
        kernels::interleave(qa.ptr<std::uint16_t>(r), qd.ptr<std::uint16_t>(r), odd.data(), h);
        const std::size_t row = 2 * static_cast<std::size_t>(r);
        std::memcpy(buffer + 2 * row * width, even.data(), 2 * width);
        std::memcpy(buffer + 2 * (row + 1) * width, odd.data(), 2 * width);
    }
    // The cleared stretch reaches past the frame; the work area stays beyond it.
    const std::size_t frameSamples = width * 2 * static_cast<std::size_t>(l.partHeight);
    const std::size_t cleared = width * static_cast<std::size_t>(l.clearRows);
    std::memset(buffer + 2 * frameSamples, 0, 2 * (cleared - frameSamples));
}

// Left part flipped plus right part, saturating, in the left part's copy.
cv::Mat halfSum(const ChannelLayout& l, std::uint8_t* buffer) {
    const cv::Mat work = workHeader(l, buffer);
    cv::Mat sum = copyPart(work, l, 0);
    const cv::Rect right(l.parts[1].col, l.parts[1].row, l.partWidth, l.partHeight);
    cv::add(sum, work(right), sum);
    return sum;
}

void halfAdd(const ChannelLayout& l, std::uint8_t* buffer) {
    const cv::Mat sum = halfSum(l, buffer);
    std::memcpy(buffer, sum.data, sum.total() * sum.elemSize());
}

void halfAddPairing(const ChannelLayout& l, std::uint8_t* buffer) {
    const cv::Mat sum = halfSum(l, buffer);
    const std::size_t out = static_cast<std::size_t>(l.partWidth) / 2;
    std::vector<std::uint16_t> row(out);
    for (int r = 0; r < l.partHeight; ++r) {
        kernels::addPairs(sum.ptr<std::uint16_t>(r), row.data(), out);
        std::memcpy(buffer + 2 * static_cast<std::size_t>(r) * out, row.data(), 2 * out);
    }
}

}  // namespace

namespace detail {

void runChannels(const ChannelLayout& layout, std::uint8_t* buffer, std::size_t lead) {
    pairSplit(layout, buffer, lead);
    switch (layout.stage) {
        case ChannelStage::QuadrantInterleave:
            quadrantInterleave(layout, buffer);
            break;
        case ChannelStage::HalfAdd:
            halfAdd(layout, buffer);
            break;
        case ChannelStage::HalfAddPairing:
            halfAddPairing(layout, buffer);
            break;
        case ChannelStage::PairSplitOnly:
            break;
    }
}

}  // namespace detail

DecodeResult decodeChannels(const ChannelLayout& layout, std::span<std::uint8_t> buffer, int lead) {
    if (!channelLayoutFits(layout))
        return detail::badArguments("the channel layout does not fit its work area");
    if (lead < 0) return detail::badArguments("the lead is negative");
    DecodeResult plan;
    plan.frame = channelFrameSize(layout);
    plan.requiredBytes = channelRequiredBytes(layout, lead);
    plan.inputBytes = channelInputBytes(layout, lead);
    plan = detail::checkBuffer(std::move(plan), buffer.size());
    if (plan.status == DecodeStatus::Ok)
        detail::runChannels(layout, buffer.data(), static_cast<std::size_t>(lead));
    return plan;
}

}  // namespace vesto
