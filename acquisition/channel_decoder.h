#pragma once
// The channel decoders of the NVX53 and NVX59 families: one engine driven by
// a layout row per decoder.
//
// These sensors read two channels at once and send their samples as pairs
// (A first, B second), high byte first, after `lead` samples. The pair split
// turns R row pairs of L pairs into a work area of rows L samples long: A and
// B of pair i * L + j go to rows 2i and 2i + 1 (NVX59), or B to row 2i one
// sample to the right and A to row 2i + 1 (NVX53: the first sample of every
// even row stays 0 and the B of a row's last pair lands on the first sample
// of the next odd row). The work area then replaces the start of the buffer,
// and a stage rebuilds the frame from rectangles of it:
//   - QuadrantInterleave: four h x H parts Qa..Qd (Qa and Qc flipped
//     vertically) become the 2h x 2H frame, row 2r = Qb, Qc, Qb, Qc ...,
//     row 2r + 1 = Qa, Qd, Qa, Qd ...; rows 2H up to clearRows are cleared.
//   - HalfAdd: the left part flipped plus the right part, saturating: h x H.
//   - HalfAddPairing: the same sum, then horizontal pairs added and clipped:
//     h/2 x H.
//   - PairSplitOnly: the work area is the frame, L x workRows.
#include <cstddef>
#include <cstdint>
#include <span>

#include "acquisition/decoders.h"

namespace vesto {

enum class PairVariant : std::uint8_t { NVX53, NVX59 };
enum class ChannelStage : std::uint8_t {
    PairSplitOnly,
    QuadrantInterleave,
    HalfAdd,
    HalfAddPairing
};

struct PartOrigin {
    int col = 0;
    int row = 0;
};

struct ChannelLayout {
    int rowLength = 0;  // L: pairs per row pair, samples per work row
    int rowPairs = 0;   // R
    int workRows = 0;   // rows of the work area (2R, or more: the extra rows stay 0)
    PairVariant variant = PairVariant::NVX59;
    ChannelStage stage = ChannelStage::PairSplitOnly;
    int partWidth = 0;   // h
    int partHeight = 0;  // H
    // QuadrantInterleave: Qa, Qb, Qc, Qd; the half adds: left, right.
    PartOrigin parts[4] = {};
    int clearRows = 0;  // QuadrantInterleave only
};

inline constexpr int partCount(ChannelStage stage) {
    return stage == ChannelStage::QuadrantInterleave ? 4
           : stage == ChannelStage::PairSplitOnly    ? 0
                                                     : 2;
}

// Parts that are flipped vertically: Qa and Qc, or the left half.
inline constexpr bool partFlipped(ChannelStage stage, int part) {
    return stage == ChannelStage::QuadrantInterleave ? (part == 0 || part == 2) : part == 0;
}

inline constexpr FrameSize channelFrameSize(const ChannelLayout& l) {
    switch (l.stage) {
        case ChannelStage::QuadrantInterleave:
            return {2 * l.partWidth, 2 * l.partHeight};
        case ChannelStage::HalfAdd:
            return {l.partWidth, l.partHeight};
        case ChannelStage::HalfAddPairing:
            return {l.partWidth / 2, l.partHeight};
        case ChannelStage::PairSplitOnly:
            break;
    }
    return {l.rowLength, l.workRows};
}

// A layout the engine can run: every part inside the work area, the frame
// inside it too.
inline constexpr bool channelLayoutFits(const ChannelLayout& l) {
    if (l.rowLength <= 0 || l.rowPairs < 0 || l.workRows < 2 * l.rowPairs) return false;
    for (int p = 0; p < partCount(l.stage); ++p) {
        const PartOrigin o = l.parts[p];
        if (o.col < 0 || o.row < 0 || l.partWidth <= 0 || l.partHeight <= 0) return false;
        if (o.col + l.partWidth > l.rowLength || o.row + l.partHeight > l.workRows) return false;
    }
    switch (l.stage) {
        case ChannelStage::QuadrantInterleave:
            return 2 * l.partWidth == l.rowLength && 2 * l.partHeight <= l.clearRows &&
                   l.clearRows <= l.workRows;
        case ChannelStage::HalfAddPairing:
            return l.partWidth % 2 == 0;
        case ChannelStage::HalfAdd:
        case ChannelStage::PairSplitOnly:
            break;
    }
    return true;
}

// Raw bytes read (lead included) and buffer bytes touched for a lead.
inline constexpr std::size_t channelInputBytes(const ChannelLayout& l, int lead) {
    return 2 * (static_cast<std::size_t>(lead) +
                2 * static_cast<std::size_t>(l.rowLength) * static_cast<std::size_t>(l.rowPairs));
}
inline constexpr std::size_t channelWorkBytes(const ChannelLayout& l) {
    return 2 * static_cast<std::size_t>(l.rowLength) * static_cast<std::size_t>(l.workRows);
}
inline constexpr std::size_t channelRequiredBytes(const ChannelLayout& l, int lead) {
    const std::size_t in = channelInputBytes(l, lead), work = channelWorkBytes(l);
    return in > work ? in : work;
}

// clang-format off
inline constexpr ChannelLayout kNVX53Bin11{2816, 1982, 3964, PairVariant::NVX53, ChannelStage::QuadrantInterleave,
                                           1408, 1970, {{0, 12}, {1408, 4}, {1, 1994}, {1408, 1986}}, 3956};
inline constexpr ChannelLayout kNVX53Bin22{2816, 991, 1982, PairVariant::NVX53, ChannelStage::HalfAdd,
                                           1408, 1970, {{0, 12}, {1408, 4}}};
// One work row more than the split writes; the left part reaches into it.
inline constexpr ChannelLayout kNVX53Bin44{2816, 495, 991, PairVariant::NVX53, ChannelStage::HalfAddPairing,
                                           1408, 985, {{0, 6}, {1408, 4}}};
inline constexpr ChannelLayout kNVX53Focus{1408, 991, 1982, PairVariant::NVX53, ChannelStage::PairSplitOnly};
inline constexpr ChannelLayout kNVX59Bin11{3328, 2340, 4680, PairVariant::NVX59, ChannelStage::QuadrantInterleave,
                                           1664, 2320, {{0, 8}, {1664, 14}, {1, 2348}, {1664, 2354}}, 4640};
inline constexpr ChannelLayout kNVX59Bin22{3328, 1170, 2340, PairVariant::NVX59, ChannelStage::HalfAdd,
                                           1664, 2320, {{0, 14}, {1664, 8}}};
inline constexpr ChannelLayout kNVX59Bin44{3328, 585, 1170, PairVariant::NVX59, ChannelStage::HalfAddPairing,
                                           1664, 1160, {{0, 9}, {1664, 4}}};
inline constexpr ChannelLayout kNVX59Focus{1664, 1170, 2340, PairVariant::NVX59, ChannelStage::PairSplitOnly};
// clang-format on

static_assert(channelLayoutFits(kNVX53Bin11) && channelLayoutFits(kNVX53Bin22) &&
              channelLayoutFits(kNVX53Bin44) && channelLayoutFits(kNVX53Focus) &&
              channelLayoutFits(kNVX59Bin11) && channelLayoutFits(kNVX59Bin22) &&
              channelLayoutFits(kNVX59Bin44) && channelLayoutFits(kNVX59Focus));

// The layout of a channel decoder; nullptr for the other operations.
inline constexpr const ChannelLayout* channelLayout(DecodeOp op) {
    switch (op) {
        case DecodeOp::ConvertNVX53DataBIN11:
            return &kNVX53Bin11;
        case DecodeOp::ConvertNVX53DataBIN22:
            return &kNVX53Bin22;
        case DecodeOp::ConvertNVX53DataBIN44:
            return &kNVX53Bin44;
        case DecodeOp::ConvertNVX53DataFocus:
            return &kNVX53Focus;
        case DecodeOp::ConvertNVX59DataBIN11:
            return &kNVX59Bin11;
        case DecodeOp::ConvertNVX59DataBIN22:
            return &kNVX59Bin22;
        case DecodeOp::ConvertNVX59DataBIN44:
            return &kNVX59Bin44;
        case DecodeOp::ConvertNVX59DataFocus:
            return &kNVX59Focus;
        default:
            return nullptr;
    }
}

// Runs the engine on any layout (tests use tiny ones). Refuses a layout that
// does not fit, a negative lead or a buffer shorter than channelRequiredBytes.
VESTO_DECODERS_API DecodeResult decodeChannels(const ChannelLayout& layout,
                                               std::span<std::uint8_t> buffer, int lead);

}  // namespace vesto
