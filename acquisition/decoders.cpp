/*
 * Turns raw camera samples into frames in place and resamples finished frames, with the size rules
 * kept apart from the work on the samples. A plan function derives frame size, bytes read and
 * bytes needed from the arguments alone; the matching run function calls it, passes the plan
 * through checkBuffer and touches the buffer only while the status is Ok. The channel decoders
 * take their sizes from a fixed layout, the other decoders from the shape table. The engines
 * called at the end check nothing themselves, so a wrong plan means writes past the buffer.
 * Nothing is kept between calls.
 */
#include "acquisition/decoders.h"

#include <algorithm>
#include <cstring>
#include <opencv2/imgproc.hpp>
#include <string>
#include <utility>

#include "acquisition/channel_decoder.h"
#include "acquisition/decoder_internal.h"
#include "acquisition/sample_kernels.h"

namespace vesto {
namespace {

// How an operation's sizes follow from its arguments.
struct OpShape {
    // Counted against the decoded size: params.width and params.height describe the frame, not the
    // read-out.
    int inPerOut = 1;    // raw samples read per frame sample
    int widthStep = 1;   // the width must be a multiple of this
    int heightStep = 1;  // the height must be a multiple of this
    // When false the lead adds nothing to the byte counts, but planDecode still refuses a negative
    // one.
    bool takesLead = false;
    FrameSize fixed;  // non-zero: the frame size is fixed, the arguments unused
};

// The channel decoders would land in the default row here; planDecode returns before asking for
// their shape.
OpShape shapeOf(DecodeOp op) {
    switch (op) {
        case DecodeOp::SwapAndDropLead:
            return {1, 1, 1, true, {}};
        case DecodeOp::SwapAndHalveWidth:
        case DecodeOp::ConvertNVX42DataBIN22:
        case DecodeOp::ConvertNVX42LDataBIN44:
            return {2, 1, 1, true, {}};
        case DecodeOp::ConvertNVX42DataBIN11:
            return {1, 1, 2, true, {}};  // two rows per line
        case DecodeOp::ConvertNVX42DataBIN44:
            return {4, 1, 1, true, {}};
        case DecodeOp::ConvertNVX42LDataBIN11:
        case DecodeOp::ConvertNVX42LDataBIN22:
            return {1, 2, 1, true, {}};  // a line is (left, right) pairs
        case DecodeOp::ConvertNVX34PRODataBIN11:
            return {1, 1, 1, false, detail::kNVX34ProBin11};
        case DecodeOp::ConvertNVX34PRODataBIN22:
            return {1, 1, 1, false, detail::kNVX34ProBin22};
        default:
            return {};  // None, SwapSampleBytes: the samples as they are, no lead
    }
}

// Widens before multiplying, so 65536 x 65536 gives 2^32 instead of overflowing int. A negative
// size would become a huge count, so callers rule that out before they use the result.
std::size_t samples(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

// At the limit, four raw samples per frame sample make 2^43 bytes, and an int lead adds less than
// 2^32, well within 64 bits.
constexpr std::size_t kMaxSamples = std::size_t{1} << 40;

}  // namespace

namespace detail {

DecodeResult badArguments(std::string message) {
    DecodeResult result;
    result.status = DecodeStatus::BadArguments;
    result.message = std::move(message);
    return result;
}

// A plan that already failed passes through with its own message. A short buffer changes only
// status and message; the sizes stay, so the caller can still read how many bytes to provide.
DecodeResult checkBuffer(DecodeResult plan, std::size_t bufferBytes) {
    if (plan.status == DecodeStatus::Ok && bufferBytes < plan.requiredBytes) {
        plan.status = DecodeStatus::BufferTooSmall;
        plan.message = "the buffer holds " + std::to_string(bufferBytes) +
                       " bytes; the operation needs " + std::to_string(plan.requiredBytes);
    }
    return plan;
}

}  // namespace detail

DecodeResult planDecode(DecodeOp op, const DecodeParams& params) {
    // Comes before every branch because the lead is cast to size_t further on, where -1 would turn
    // into an enormous offset.
    if (params.lead < 0) return detail::badArguments("the lead is negative");
    DecodeResult plan;
    // Width and height are not looked at on this path, so callers may pass 0 for both.
    if (const ChannelLayout* layout = channelLayout(op)) {
        plan.frame = channelFrameSize(*layout);
        plan.requiredBytes = channelRequiredBytes(*layout, params.lead);
        plan.inputBytes = channelInputBytes(*layout, params.lead);
        return plan;
    }
    const OpShape shape = shapeOf(op);
    if (shape.fixed.width > 0) {
        plan.frame = shape.fixed;
        // One raw sample per frame sample and no lead: 800 x 596 needs 953,600 bytes.
        plan.requiredBytes = plan.inputBytes = 2 * samples(shape.fixed.width, shape.fixed.height);
        return plan;
    }
    // Must precede the samples() call below, which cannot tell a negative size from a huge one.
    if (params.width < 0 || params.height < 0)
        return detail::badArguments("the frame size is negative");
    // Far beyond any buffer, and small enough that no byte count overflows.
    if (samples(params.width, params.height) > kMaxSamples)
        return detail::badArguments("the frame is too large");
    if (params.width % shape.widthStep != 0)
        return detail::badArguments("the width must be a multiple of " +
                                    std::to_string(shape.widthStep));
    if (params.height % shape.heightStep != 0)
        return detail::badArguments("the height must be a multiple of " +
                                    std::to_string(shape.heightStep));
    const std::size_t lead = shape.takesLead ? static_cast<std::size_t>(params.lead) : 0;
    plan.frame = {params.width, params.height};
    // For ConvertNVX42DataBIN44 with a 100 x 50 frame and lead 10: 2 * (10 + 4 * 5000) = 40,020
    // bytes.
    plan.inputBytes = 2 * (lead + shape.inPerOut * samples(params.width, params.height));
    plan.requiredBytes = plan.inputBytes;  // never less than the frame: inPerOut >= 1
    return plan;
}

DecodeResult decodeFrame(DecodeOp op, std::span<std::uint8_t> buffer, const DecodeParams& params) {
    DecodeResult plan = detail::checkBuffer(planDecode(op, params), buffer.size());
    // An empty frame without a lead needs 0 bytes and ends here as Ok, before the data pointer is
    // used.
    if (plan.status != DecodeStatus::Ok || plan.requiredBytes == 0) return plan;
    std::uint8_t* data = buffer.data();
    // Means something only for operations that take width and height; the channel and NVX34PRO
    // decoders do not use it.
    const std::size_t count = samples(params.width, params.height);
    const std::size_t lead = static_cast<std::size_t>(params.lead);
    if (const ChannelLayout* layout = channelLayout(op)) {
        detail::runChannels(*layout, data, lead);
        return plan;
    }
    switch (op) {
        case DecodeOp::None:
            break;
        case DecodeOp::SwapSampleBytes:
            kernels::swapAndDropLead(data, count, 0);
            break;
        // These two first swap their source where it lies and then write the
        // frame over the start, so source samples past the frame stay swapped.
        case DecodeOp::SwapAndDropLead:
            kernels::swapAndDropLead(data, count, lead);
            // With count 100 and lead 4 the source is samples 4 to 103 and the frame covers 0 to
            // 99, so 100 to 103 are swapped here. With lead 10 and count 4 the frame ends before
            // the source begins; max() then starts at 10 and leaves samples 4 to 9 alone.
            kernels::swapInPlace(data, std::max(count, lead), lead + count);
            break;
        case DecodeOp::SwapAndHalveWidth:
            kernels::reduceGroups(data, count, lead, 2, kernels::GroupRule::Mean,
                                  std::max(count, lead));
            break;
        case DecodeOp::ConvertNVX42DataBIN11:
        case DecodeOp::ConvertNVX42DataBIN22:
        case DecodeOp::ConvertNVX42DataBIN44:
            detail::convertNVX42(op, data, params);
            break;
        case DecodeOp::ConvertNVX42LDataBIN11:
        case DecodeOp::ConvertNVX42LDataBIN22:
        case DecodeOp::ConvertNVX42LDataBIN44:
            detail::convertNVX42L(op, data, params);
            break;
        case DecodeOp::ConvertNVX34PRODataBIN11:
        case DecodeOp::ConvertNVX34PRODataBIN22:
            detail::convertNVX34PRO(op, data);
            break;
        default:
            break;  // the channel decoders, handled above
    }
    return plan;
}

DecodeResult planZoom(ZoomOp op, int height) {
    if (height < 0) return detail::badArguments("the height is negative");
    // Keeps 2 * height within int when the frame is doubled.
    if (height > (1 << 24)) return detail::badArguments("the frame is too large");
    DecodeResult plan;
    const std::size_t source = 2 * samples(kZoomSourceWidth, height);
    if (op == ZoomOp::ZoomOut2X) {
        plan.frame = {2 * kZoomSourceWidth, 2 * height};
        // The doubled frame is four times the source, so the buffer must be larger than the data
        // it holds: 11,264 bytes per source row against 2,816.
        plan.requiredBytes = 2 * samples(plan.frame.width, plan.frame.height);
    } else {
        // An odd height rounds down: 5 rows become 2, and 1 row becomes none, which zoomFrame
        // returns as Ok with the buffer unchanged.
        plan.frame = {kZoomSourceWidth / 2, height / 2};
        plan.requiredBytes = source;
    }
    plan.inputBytes = source;
    return plan;
}

DecodeResult zoomFrame(ZoomOp op, std::span<std::uint8_t> buffer, int height) {
    DecodeResult plan = detail::checkBuffer(planZoom(op, height), buffer.size());
    // OpenCV refuses an empty image; an empty frame has nothing to resample.
    if (plan.status != DecodeStatus::Ok || plan.frame.height == 0) return plan;
    // Wraps the buffer without copying. The result goes to a separate Mat, since writing it
    // straight over the source would destroy rows still to be read.
    const cv::Mat source(height, kZoomSourceWidth, CV_16UC1, buffer.data());
    cv::Mat target;
    cv::resize(source, target, cv::Size(plan.frame.width, plan.frame.height), 0, 0,
               cv::INTER_LINEAR);
    // The target is freshly allocated and so has no gaps between rows; one copy moves it all, and
    // its size never exceeds requiredBytes.
    std::memcpy(buffer.data(), target.data, target.total() * target.elemSize());
    return plan;
}

}  // namespace vesto
