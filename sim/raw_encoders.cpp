/*
 * Turns a picture into the raw byte stream that the given decode operation expects, the reverse of
 * decoding. plan() settles the geometry: picture size, decode parameters, raw size and sample
 * layout. planEncode() hands out that result, so a caller can learn which picture size to supply;
 * encodeRawFrame() makes the same plan, checks both buffers and then writes lead, picture and
 * tail. Channel layouts take a detour: channelWork() arranges the picture in a work area and
 * encodeChannels() sends its rows in pairs. The checks come before the first write, so a failure
 * leaves the raw buffer untouched.
 */
#include "sim/raw_encoders.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "acquisition/channel_decoder.h"

namespace vesto::sim {
namespace {

// How the picture's samples are laid out in the stream after the lead.
enum class Layout : std::uint8_t {
    LittleEndian,  // the samples as they are used (no decoding)
    Plain,         // in order, high byte first
    TwoRowLines,   // NVX42: rows 2i and 2i + 1 alternate within line i
    DualOutput,    // NVX42L: (column k, column n - 1 - k) pairs per line
    Fields,        // NVX34PRO 1x1: even rows, then odd rows
    Channels,      // NVX53, NVX59: work area rows as (A, B) pairs
};

// layout counts only while result.status is Ok. plan() does not assign Ok itself; it relies on the
// default status of EncodeResult.
struct Plan {
    EncodeResult result;
    Layout layout = Layout::Plain;
};

EncodeResult fail(EncodeStatus status, std::string message) {
    EncodeResult result;
    result.status = status;
    result.message = std::move(message);
    return result;
}

// Works from the operation and the record alone and touches no samples. r refers to p.result, so
// assigning fail(...) to it replaces the whole result, rawBytes included, and the return of p then
// carries the error.
Plan plan(DecodeOp op, const RegisterBlock& record) {
    const int ls = record.LineSize, vs = record.VerticalSize, lead = record.LeadSkip;
    Plan p;
    EncodeResult& r = p.result;
    // Two bytes per sample, widened before multiplying. 100 samples by 50 lines with a lead of 4
    // make 10008 bytes.
    r.rawBytes = 2 * (std::size_t{record.LineSize} * record.VerticalSize + record.LeadSkip);
    // Tests for a multiple of step, 2 or 4 below, so that the integer divisions of LineSize that
    // follow lose nothing.
    auto needEven = [&](int step) {
        if (ls % step == 0) return true;
        r = fail(EncodeStatus::BadGeometry,
                 "LineSize must be a multiple of " + std::to_string(step) + " for this layout");
        return false;
    };
    auto noLead = [&] {
        if (lead == 0) return true;
        r = fail(EncodeStatus::BadGeometry, "this layout has no lead samples");
        return false;
    };
    switch (op) {
        case DecodeOp::None:
            if (!noLead()) return p;
            p.layout = Layout::LittleEndian;
            r.picture = {ls, vs};
            r.decodeParams = {ls, vs, 0};
            return p;
        case DecodeOp::SwapSampleBytes:
            // The layout stays Plain, the default, here and in the next two cases.
            if (!noLead()) return p;
            r.picture = {ls, vs};
            r.decodeParams = {ls, vs, 0};
            return p;
        case DecodeOp::SwapAndDropLead:
            r.picture = {ls, vs};
            r.decodeParams = {ls, vs, lead};
            return p;
        case DecodeOp::SwapAndHalveWidth:
            if (!needEven(2)) return p;
            r.picture = {ls, vs};
            // The width parameter is half the picture's width: LineSize 100 gives a picture 100
            // wide and a parameter of 50.
            r.decodeParams = {ls / 2, vs, lead};
            return p;
        case DecodeOp::ConvertNVX42DataBIN11:
        case DecodeOp::ConvertNVX42DataBIN22:
        case DecodeOp::ConvertNVX42DataBIN44: {
            const bool bin44 = op == DecodeOp::ConvertNVX42DataBIN44;
            // One line carries two picture rows. LineSize 8 and VerticalSize 3 make a picture of 4
            // x 6, with parameters 4 x 6 for BIN11, 4 x 3 for BIN22 and 2 x 3 for BIN44; the
            // quarter width is why BIN44 needs a multiple of 4.
            if (!needEven(bin44 ? 4 : 2)) return p;
            p.layout = Layout::TwoRowLines;
            r.picture = {ls / 2, 2 * vs};
            r.decodeParams = op == DecodeOp::ConvertNVX42DataBIN11
                                 ? DecodeParams{ls / 2, 2 * vs, lead}
                             : bin44 ? DecodeParams{ls / 4, vs, lead}
                                     : DecodeParams{ls / 2, vs, lead};
            return p;
        }
        case DecodeOp::ConvertNVX42LDataBIN11:
        case DecodeOp::ConvertNVX42LDataBIN22:
        case DecodeOp::ConvertNVX42LDataBIN44:
            // Samples are taken in pairs from both ends of a row, so an odd width would leave the
            // middle one without a partner.
            if (!needEven(2)) return p;
            p.layout = Layout::DualOutput;
            r.picture = {ls, vs};
            r.decodeParams = op == DecodeOp::ConvertNVX42LDataBIN44 ? DecodeParams{ls / 2, vs, lead}
                                                                    : DecodeParams{ls, vs, lead};
            return p;
        case DecodeOp::ConvertNVX34PRODataBIN11:
        case DecodeOp::ConvertNVX34PRODataBIN22: {
            // The frame size comes from the operation, not the record; the record has to match it
            // exactly.
            const FrameSize frame = planDecode(op, {}).frame;
            if (!noLead()) return p;
            if (ls != frame.width || vs != frame.height) {
                r = fail(EncodeStatus::BadGeometry, "this camera sends " +
                                                        std::to_string(frame.width) + " x " +
                                                        std::to_string(frame.height) + " samples");
                return p;
            }
            // BIN22 keeps the Plain layout, its rows in order.
            if (op == DecodeOp::ConvertNVX34PRODataBIN11) p.layout = Layout::Fields;
            r.picture = frame;
            r.decodeParams = {frame.width, frame.height, 0};
            return p;
        }
        default:
            break;
    }
    // Operations without a case above end up here, and a null layout rejects those that are not
    // channel operations either.
    const ChannelLayout* channels = channelLayout(op);
    if (channels == nullptr) {
        r = fail(EncodeStatus::BadGeometry, "no raw layout for this operation");
        return p;
    }
    const ChannelLayout& l = *channels;
    p.layout = Layout::Channels;
    const FrameSize frame = channelFrameSize(l);
    r.decodeParams = {frame.width, frame.height, lead};
    // Whole row pairs that fit into the samples after the lead, at most rowPairs. With rowLength
    // 100, 1050 samples hold 5 pairs and 50 samples are left over.
    const int pairs = static_cast<int>(std::min<std::size_t>(
        std::size_t{record.LineSize} * record.VerticalSize / (2 * std::size_t(l.rowLength)),
        static_cast<std::size_t>(l.rowPairs)));
    // A pair split alone accepts a short read-out, and the picture shrinks with it: 5 pairs of
    // rowLength 100 give 100 x 10. The other stages place parts across the work area, so they need
    // the full number of pairs.
    if (l.stage == ChannelStage::PairSplitOnly) {
        r.picture = {l.rowLength, 2 * pairs};
    } else if (pairs < l.rowPairs) {
        r = fail(EncodeStatus::BadGeometry, "the read-out is shorter than the decoder's " +
                                                std::to_string(l.rowPairs) + " row pairs");
    } else {
        r.picture = l.stage == ChannelStage::QuadrantInterleave
                        ? frame
                        : FrameSize{2 * l.partWidth, l.partHeight};
    }
    return p;
}

// index counts samples, not bytes: 0x1234 at index 3 puts 0x12 in raw[6] and 0x34 in raw[7]. The
// caller makes sure there is room.
void putBig(std::uint8_t* raw, std::size_t index, std::uint16_t v) {
    raw[2 * index] = static_cast<std::uint8_t>(v >> 8);
    raw[2 * index + 1] = static_cast<std::uint8_t>(v & 0xFF);
}

// The work area the channel decoder's pair split will rebuild, with the
// picture placed in the parts its stage reads. Parts are written in order,
// so where two overlap the later one wins.
std::vector<std::uint16_t> channelWork(const ChannelLayout& l, std::span<const std::uint16_t> pic,
                                       FrameSize picture, std::uint16_t level) {
    const std::size_t L = static_cast<std::size_t>(l.rowLength);
    std::vector<std::uint16_t> work(L * static_cast<std::size_t>(l.workRows));
    // Filler goes in first, so cells that no part covers still hold defined, repeatable values.
    for (std::size_t i = 0; i < work.size(); ++i) work[i] = fillerSample(i, level);
    if (l.stage == ChannelStage::PairSplitOnly) {
        // The picture's rows are the work rows already. A short read-out fills only the first of
        // them and leaves filler below.
        std::copy(pic.begin(), pic.end(), work.begin());
        return work;
    }
    const std::size_t pw = static_cast<std::size_t>(picture.width);
    const std::size_t h = static_cast<std::size_t>(l.partWidth);
    const bool quadrants = l.stage == ChannelStage::QuadrantInterleave;
    for (int part = 0; part < partCount(l.stage); ++part) {
        // Quadrants: Qa takes (odd row, even column) of the picture, Qb (even,
        // even), Qc (even, odd), Qd (odd, odd). Half adds: the left part takes
        // the even columns, the right part the odd ones; with the pairing
        // this adds runs of four.
        const std::size_t oddRow = quadrants && (part == 0 || part == 3);
        const std::size_t oddCol = quadrants ? part >= 2 : part == 1;
        for (int r = 0; r < l.partHeight; ++r) {
            // A flipped part is stored upside down: with partHeight 4, r = 0 lands in row 3.
            const int row = partFlipped(l.stage, part) ? l.partHeight - 1 - r : r;
            std::uint16_t* dst = work.data() +
                                 static_cast<std::size_t>(l.parts[part].row + row) * L +
                                 static_cast<std::size_t>(l.parts[part].col);
            // A quadrant takes alternate picture rows, so r = 3 reads row 6, or row 7 with oddRow
            // set. A half takes row r itself.
            const std::size_t srcRow =
                quadrants ? 2 * static_cast<std::size_t>(r) + oddRow : static_cast<std::size_t>(r);
            const std::uint16_t* src = pic.data() + srcRow * pw + oddCol;
            // Takes every second column from oddCol on, which needs a picture at least 2 *
            // partWidth wide.
            for (std::size_t c = 0; c < h; ++c) dst[c] = src[2 * c];
        }
    }
    return work;
}

void encodeChannels(const ChannelLayout& l, std::span<const std::uint16_t> picture, FrameSize size,
                    std::uint8_t* raw, std::size_t lead, std::size_t pairs, std::uint16_t level) {
    const std::vector<std::uint16_t> work = channelWork(l, picture, size, level);
    const std::size_t L = static_cast<std::size_t>(l.rowLength);
    for (std::size_t i = 0; i < pairs; ++i) {
        // Pair i is work rows 2i and 2i + 1. A pair fills 2 * L samples in the stream as well, so
        // the same offset serves both sides, plus the lead in the stream.
        const std::uint16_t* even = work.data() + 2 * i * L;
        const std::uint16_t* odd = even + L;
        std::uint8_t* out = raw + 2 * (lead + 2 * i * L);
        if (l.variant == PairVariant::NVX59) {
            // For L = 3 the stream is even0, odd0, even1, odd1, even2, odd2.
            for (std::size_t j = 0; j < L; ++j) {
                putBig(out, 2 * j, even[j]);
                putBig(out, 2 * j + 1, odd[j]);
            }
            continue;
        }
        // NVX53: the decoder drops the first A of a row and takes the last B
        // from the first sample of the odd row.
        for (std::size_t j = 0; j + 1 < L; ++j) {
            putBig(out, 2 * j, j == 0 ? fillerSample(2 * i * L, level) : odd[j]);
            putBig(out, 2 * j + 1, even[j + 1]);
        }
        // With L = 1 the loop above does not run, so this slot is also the first one and takes the
        // filler.
        putBig(out, 2 * L - 2, L == 1 ? fillerSample(2 * i * L, level) : odd[L - 1]);
        putBig(out, 2 * L - 1, odd[0]);
    }
}

}  // namespace

// A small sawtooth of 0 to 15 above level, so filler can be told by its position. It stops at
// 65535 instead of wrapping: level 65530 at index 9 gives 65535, not 3.
std::uint16_t fillerSample(std::size_t index, std::uint16_t level) {
    return static_cast<std::uint16_t>(std::min<std::size_t>(level + (index & 15), 0xFFFF));
}

EncodeResult planEncode(DecodeOp op, const RegisterBlock& record) {
    return plan(op, record).result;
}

EncodeResult encodeRawFrame(DecodeOp op, const RegisterBlock& record,
                            std::span<const std::uint16_t> picture, std::span<std::uint8_t> raw,
                            std::uint16_t level) {
    // Planned afresh from op and record, so no earlier planEncode() call is required.
    const Plan p = plan(op, record);
    EncodeResult result = p.result;
    if (result.status != EncodeStatus::Ok) return result;
    const FrameSize size = result.picture;
    const std::size_t pw = static_cast<std::size_t>(size.width);
    const std::size_t count = pw * static_cast<std::size_t>(size.height);
    // The size must match exactly, because the loops below index the picture by the planned width
    // and height without further checks.
    if (picture.size() != count)
        return fail(EncodeStatus::BadPicture, "the picture must hold " + std::to_string(count) +
                                                  " samples, not " +
                                                  std::to_string(picture.size()));
    // A larger buffer is accepted, and its bytes beyond rawBytes stay as they were.
    if (raw.size() < result.rawBytes)
        return fail(EncodeStatus::BufferTooSmall,
                    "the raw frame needs " + std::to_string(result.rawBytes) + " bytes");

    const std::size_t lead = record.LeadSkip;
    const std::size_t total = result.rawBytes / 2;
    std::uint8_t* out = raw.data();
    // Each layout must add what it wrote, or the tail fill at the end would overwrite picture
    // samples.
    std::size_t written = lead;  // samples of the stream set so far
    for (std::size_t k = 0; k < lead; ++k) putBig(out, k, fillerSample(k, level));
    std::uint8_t* body = out + 2 * lead;
    switch (p.layout) {
        case Layout::LittleEndian:
            for (std::size_t k = 0; k < count; ++k) {
                body[2 * k] = static_cast<std::uint8_t>(picture[k] & 0xFF);
                body[2 * k + 1] = static_cast<std::uint8_t>(picture[k] >> 8);
            }
            written += count;
            break;
        case Layout::Plain:
            for (std::size_t k = 0; k < count; ++k) putBig(body, k, picture[k]);
            written += count;
            break;
        case Layout::TwoRowLines:
            // A line holds 2 * pw samples. For pw = 3 they are upper0, lower0, upper1, lower1,
            // upper2, lower2.
            for (std::size_t line = 0; line < static_cast<std::size_t>(size.height) / 2; ++line) {
                const std::uint16_t* upper = picture.data() + 2 * line * pw;
                const std::uint16_t* lower = upper + pw;
                for (std::size_t c = 0; c < pw; ++c) {
                    putBig(body, 2 * line * pw + 2 * c, upper[c]);
                    putBig(body, 2 * line * pw + 2 * c + 1, lower[c]);
                }
            }
            written += count;
            break;
        case Layout::DualOutput:
            for (std::size_t line = 0; line < static_cast<std::size_t>(size.height); ++line) {
                const std::uint16_t* row = picture.data() + line * pw;
                // For pw = 6 a line is sent as columns 0, 5, 1, 4, 2, 3.
                for (std::size_t k = 0; k < pw / 2; ++k) {
                    putBig(body, line * pw + 2 * k, row[k]);
                    putBig(body, line * pw + 2 * k + 1, row[pw - 1 - k]);
                }
            }
            written += count;
            break;
        case Layout::Fields: {
            const std::size_t half = static_cast<std::size_t>(size.height) / 2;
            for (std::size_t r = 0; r < static_cast<std::size_t>(size.height); ++r) {
                const std::size_t line = r % 2 == 0 ? r / 2 : half + r / 2;
                for (std::size_t c = 0; c < pw; ++c)
                    putBig(body, line * pw + c, picture[r * pw + c]);
            }
            written += count;
            break;
        }
        case Layout::Channels: {
            // Not null here: plan() chooses Channels only after channelLayout(op) has returned a
            // layout.
            const ChannelLayout& l = *channelLayout(op);
            // total - lead is LineSize * VerticalSize again, so this is the same count of pairs
            // that plan() used for the picture.
            const std::size_t pairs =
                std::min((total - lead) / (2 * static_cast<std::size_t>(l.rowLength)),
                         static_cast<std::size_t>(l.rowPairs));
            // Takes out and lead rather than body, because encodeChannels() adds the lead itself.
            encodeChannels(l, picture, size, out, lead, pairs, level);
            written += 2 * pairs * static_cast<std::size_t>(l.rowLength);
            break;
        }
    }
    // Only channel layouts can leave a tail: of 1050 samples with rowLength 100, the pairs fill
    // 1000 and the last 50 become filler. The index runs from the start of the stream, lead
    // included.
    for (std::size_t k = written; k < total; ++k) putBig(out, k, fillerSample(k, level));
    return result;
}

}  // namespace vesto::sim
