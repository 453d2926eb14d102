// The NVX53/NVX59 channel engine: tiny layouts worked out by hand, and the
// eight real decoders against a plain rendering of their steps over the whole
// buffer they touch.
#include "acquisition/channel_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "raw_bytes.h"

namespace vesto {
namespace {

using test::be;
using test::Bytes;
using test::le;
using test::operator+;

constexpr PairVariant k53 = PairVariant::NVX53;
constexpr PairVariant k59 = PairVariant::NVX59;

struct TinyCase {
    const char* name;
    ChannelLayout layout;
    int lead;
    Bytes raw;
    Bytes expected;
};

// Work rows for the interleave and half-add cases: row r, column c holds
// 10r + c + 1, sent as pairs (row 2i, row 2i + 1) of column j.
// clang-format off
const TinyCase kTiny[] = {
    // A 4 x 2 raw buffer: pairs (A0, B0) ... (A3, B3).
    {"NVX53 split: B right of its place, last B on the odd row",
     {4, 1, 2, k53, ChannelStage::PairSplitOnly}, 0,
     be({0xA0, 0xB0, 0xA1, 0xB1, 0xA2, 0xB2, 0xA3, 0xB3}),
     le({0, 0xB0, 0xB1, 0xB2, 0xB3, 0xA1, 0xA2, 0xA3})},
    {"NVX59 split: A on the even row, B on the odd row",
     {4, 1, 2, k59, ChannelStage::PairSplitOnly}, 0,
     be({0xA0, 0xB0, 0xA1, 0xB1, 0xA2, 0xB2, 0xA3, 0xB3}),
     le({0xA0, 0xA1, 0xA2, 0xA3, 0xB0, 0xB1, 0xB2, 0xB3})},
    // Qa (0,0) and Qc (1,2) flipped, Qb (2,0), Qd (2,2); Qc ends at column h
    // where Qd starts. Row 4 is cleared, row 5 keeps the work area; the last
    // raw pair, not covered by the frame, stays as sent.
    {"quadrant interleave",
     {4, 3, 6, k59, ChannelStage::QuadrantInterleave, 2, 2, {{0, 0}, {2, 0}, {1, 2}, {2, 2}}, 5}, 2,
     be({0xEEEE, 0xEEEE, 1, 11, 2, 12, 3, 13, 4, 14, 21, 31, 22, 32, 23, 33, 24, 34,
         41, 51, 42, 52, 43, 53, 44, 54}),
     le({3, 32, 4, 33,  11, 23, 12, 24,  13, 22, 14, 23,  1, 33, 2, 34,  0, 0, 0, 0,  51, 52, 53, 54})
         + be({44, 54})},
    // Work [[60000, 2, 3, 4], [11, 12, 13, 65535]]: flipped left [[11, 12],
    // [60000, 2]] plus right [[3, 4], [13, 65535]], clipped.
    {"half add",
     {4, 1, 2, k59, ChannelStage::HalfAdd, 2, 2, {{0, 0}, {2, 0}}}, 0,
     be({60000, 11, 2, 12, 3, 13, 4, 65535}),
     le({14, 16, 60013, 65535, 11, 12, 13, 65535})},
    {"half add with pairing",
     {4, 1, 2, k59, ChannelStage::HalfAddPairing, 2, 2, {{0, 0}, {2, 0}}}, 0,
     be({60000, 11, 2, 12, 3, 13, 4, 65535}),
     le({30, 65535, 3, 4, 11, 12, 13, 65535})},
    {"pairing 40000 and 30000 clips",
     {4, 1, 2, k59, ChannelStage::HalfAddPairing, 2, 1, {{0, 0}, {2, 0}}}, 0,
     be({40000, 0, 0, 0, 0, 0, 30000, 0}),
     le({65535, 0, 0, 30000, 0, 0, 0, 0})},
};
// clang-format on

TEST(ChannelDecoder, TinyLayoutsByteForByte) {
    for (const TinyCase& c : kTiny) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(channelLayoutFits(c.layout));
        ASSERT_EQ(channelRequiredBytes(c.layout, c.lead), c.raw.size());
        Bytes buffer = c.raw;
        const DecodeResult r = decodeChannels(c.layout, buffer, c.lead);
        ASSERT_EQ(r.status, DecodeStatus::Ok) << r.message;
        EXPECT_EQ(buffer, c.expected);
    }
}

TEST(ChannelDecoder, RefusesLayoutsThatLeaveTheWorkArea) {
    ChannelLayout layout{4, 1, 2, k59, ChannelStage::HalfAdd, 2, 2, {{0, 0}, {3, 0}}};
    Bytes buffer(64);
    EXPECT_EQ(decodeChannels(layout, buffer, 0).status, DecodeStatus::BadArguments);
    layout.parts[1] = {2, 0};
    EXPECT_EQ(decodeChannels(layout, std::span(buffer).first(15), 0).status,
              DecodeStatus::BufferTooSmall);
    EXPECT_EQ(decodeChannels(layout, buffer, -1).status, DecodeStatus::BadArguments);
    EXPECT_EQ(buffer, Bytes(64));
}

TEST(ChannelDecoder, FirstAndLastNVX53PairsOfARealFocusRow) {
    // First pair A = 258, B = 772, high byte first: 772 lands on work sample
    // 1 and sample 0 stays 0. 258 goes to sample L, but the B of the row's
    // last pair (999) replaces it there.
    const std::size_t L = 1408;
    Bytes buffer(channelRequiredBytes(kNVX53Focus, 0));
    const Bytes first = be({258, 772, 5, 6}), last = be({1, 999});
    std::copy(first.begin(), first.end(), buffer.begin());
    std::copy(last.begin(), last.end(), buffer.begin() + 4 * (L - 1));
    ASSERT_EQ(decodeFrame(DecodeOp::ConvertNVX53DataFocus, buffer, {}).status, DecodeStatus::Ok);
    EXPECT_EQ(test::readLe(buffer, 0), 0);
    EXPECT_EQ(test::readLe(buffer, 1), 772);
    EXPECT_EQ(test::readLe(buffer, 2), 6);
    EXPECT_EQ(test::readLe(buffer, L), 999);
    EXPECT_EQ(test::readLe(buffer, L + 1), 5);
    EXPECT_EQ(test::readLe(buffer, 2 * L - 1), 1);
}

TEST(ChannelDecoder, RealLayoutsHaveTheirWorkAreasAndFrames) {
    const struct {
        const ChannelLayout& layout;
        std::size_t workBytes;
        FrameSize frame;
    } rows[] = {
        {kNVX53Bin11, 22'325'248, {2816, 3940}}, {kNVX53Bin22, 11'162'624, {1408, 1970}},
        {kNVX53Bin44, 5'581'312, {704, 985}},    {kNVX53Focus, 5'581'312, {1408, 1982}},
        {kNVX59Bin11, 31'150'080, {3328, 4640}}, {kNVX59Bin22, 15'575'040, {1664, 2320}},
        {kNVX59Bin44, 7'787'520, {832, 1160}},   {kNVX59Focus, 7'787'520, {1664, 2340}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(channelWorkBytes(row.layout), row.workBytes);
        EXPECT_EQ(channelFrameSize(row.layout), row.frame);
    }
}

// The steps as described, one sample at a time, over a copy of the buffer.
Bytes referenceDecode(const ChannelLayout& l, Bytes buf, std::size_t lead) {
    const std::size_t L = l.rowLength, R = l.rowPairs;
    auto raw = [&](std::size_t k) { return test::readBe(buf, k); };
    std::vector<std::uint16_t> work(L * l.workRows, 0);
    for (std::size_t i = 0; i < R; ++i) {
        for (std::size_t j = 0; j < L; ++j) {
            const std::size_t k = i * L + j;
            const std::uint16_t a = raw(lead + 2 * k), b = raw(lead + 2 * k + 1);
            if (l.variant == k59) {
                work[2 * i * L + j] = a;
                work[(2 * i + 1) * L + j] = b;
            } else {
                work[2 * i * L + j + 1] = b;
                work[(2 * i + 1) * L + j] = a;
            }
        }
    }
    std::vector<std::uint16_t> out(buf.size() / 2);
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = test::readLe(buf, k);
    std::copy(work.begin(), work.end(), out.begin());

    const std::size_t h = l.partWidth, H = l.partHeight;
    auto part = [&](int p) {
        std::vector<std::uint16_t> q(h * H);
        for (std::size_t r = 0; r < H; ++r)
            for (std::size_t c = 0; c < h; ++c)
                q[r * h + c] = work[(l.parts[p].row + r) * L + l.parts[p].col + c];
        if (partFlipped(l.stage, p))
            for (std::size_t r = 0; r < H / 2; ++r)
                std::swap_ranges(q.begin() + r * h, q.begin() + (r + 1) * h,
                                 q.begin() + (H - 1 - r) * h);
        return q;
    };
    auto clip = [](unsigned v) { return static_cast<std::uint16_t>(std::min(v, 65535u)); };
    if (l.stage == ChannelStage::QuadrantInterleave) {
        const auto qa = part(0), qb = part(1), qc = part(2), qd = part(3);
        std::fill(out.begin(), out.begin() + L * l.clearRows, 0);
        const std::size_t W = 2 * h;
        for (std::size_t r = 0; r < H; ++r)
            for (std::size_t c = 0; c < h; ++c) {
                out[2 * r * W + 2 * c] = qb[r * h + c];
                out[2 * r * W + 2 * c + 1] = qc[r * h + c];
                out[(2 * r + 1) * W + 2 * c] = qa[r * h + c];
                out[(2 * r + 1) * W + 2 * c + 1] = qd[r * h + c];
            }
    } else if (l.stage != ChannelStage::PairSplitOnly) {
        auto lf = part(0);
        const auto rt = part(1);
        for (std::size_t k = 0; k < h * H; ++k) lf[k] = clip(unsigned{lf[k]} + rt[k]);
        if (l.stage == ChannelStage::HalfAdd) {
            std::copy(lf.begin(), lf.end(), out.begin());
        } else {
            std::size_t next = 0;
            for (std::size_t r = 0; r < H; ++r)
                for (std::size_t c = 0; c < h / 2; ++c)
                    out[next++] = clip(unsigned{lf[r * h + 2 * c]} + lf[r * h + 2 * c + 1]);
        }
    }
    Bytes result(buf.size());
    for (std::size_t k = 0; k < out.size(); ++k) {
        result[2 * k] = static_cast<std::uint8_t>(out[k] & 0xFF);
        result[2 * k + 1] = static_cast<std::uint8_t>(out[k] >> 8);
    }
    return result;
}

TEST(ChannelDecoder, RealDecodersMatchTheirStepsOverTheWholeBuffer) {
    const struct {
        DecodeOp op;
        int lead;
    } rows[] = {
        // The focus decoders with the lead of the 3x3 read-out and of Focus.
        {DecodeOp::ConvertNVX53DataBIN11, 1190}, {DecodeOp::ConvertNVX53DataBIN22, 1190},
        {DecodeOp::ConvertNVX53DataBIN44, 1190}, {DecodeOp::ConvertNVX53DataFocus, 1190},
        {DecodeOp::ConvertNVX59DataBIN11, 1190}, {DecodeOp::ConvertNVX59DataBIN22, 1190},
        {DecodeOp::ConvertNVX59DataBIN44, 1190}, {DecodeOp::ConvertNVX59DataFocus, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.op));
        SCOPED_TRACE(row.lead);
        const ChannelLayout& layout = *channelLayout(row.op);
        Bytes buffer(channelRequiredBytes(layout, row.lead));
        test::fillRandom(buffer, 11 + static_cast<std::uint64_t>(row.op));
        const Bytes expected = referenceDecode(layout, buffer, static_cast<std::size_t>(row.lead));
        ASSERT_EQ(decodeFrame(row.op, buffer, {0, 0, row.lead}).status, DecodeStatus::Ok);
        const auto mismatch = std::mismatch(buffer.begin(), buffer.end(), expected.begin());
        EXPECT_TRUE(mismatch.first == buffer.end())
            << "first difference at byte " << (mismatch.first - buffer.begin());
    }
}

}  // namespace
}  // namespace vesto
