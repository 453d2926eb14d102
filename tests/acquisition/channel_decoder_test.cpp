// The NVX53/NVX59 channel engine on tiny layouts worked out by hand, and the
// real layouts' sizes.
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

}  // namespace
}  // namespace vesto
