// The simulated cameras' raw encoders: their layouts byte for byte on small
// read-outs, and what they refuse.
#include "sim/raw_encoders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "acquisition/decoders.h"
#include "raw_bytes.h"

namespace vesto {
namespace {

using sim::EncodeResult;
using sim::EncodeStatus;
using test::be;
using test::Bytes;
using test::le;
using test::operator+;

// Sets the three fields that describe a read-out and leaves the others at RegisterBlock's
// defaults. The casts keep only 16 bits, so arguments must lie in 0 to 65535.
RegisterBlock readout(int lineSize, int verticalSize, int lead) {
    RegisterBlock record;
    record.LineSize = static_cast<std::uint16_t>(lineSize);
    record.VerticalSize = static_cast<std::uint16_t>(verticalSize);
    record.LeadSkip = static_cast<std::uint16_t>(lead);
    return record;
}

// Plans first to learn the raw size, then encodes into a buffer of exactly that size, so a plan
// that promised too few bytes shows up as a failed encode. The checks are EXPECT because gtest's
// ASSERT macros need a function returning void.
Bytes encode(DecodeOp op, const RegisterBlock& record, const std::vector<std::uint16_t>& picture,
             std::uint16_t level = 100) {
    const EncodeResult plan = sim::planEncode(op, record);
    EXPECT_EQ(plan.status, EncodeStatus::Ok) << plan.message;
    Bytes raw(plan.rawBytes);
    const EncodeResult r = sim::encodeRawFrame(op, record, picture, raw, level);
    EXPECT_EQ(r.status, EncodeStatus::Ok) << r.message;
    return raw;
}

// One read-out written out by hand. The picture is listed row by row, and its width follows from
// the op: the NVX42 cases with line size 4 hold two picture rows of 2, while the NVX42L cases hold
// rows of 4.
struct LayoutCase {
    const char* name;
    DecodeOp op;
    int lineSize, verticalSize, lead;
    std::vector<std::uint16_t> picture;
    Bytes raw;  // level 100: lead and filler samples are 100 + (position & 15)
};

// clang-format off
const LayoutCase kLayouts[] = {
    {"none: little-endian as used", DecodeOp::None, 2, 1, 0, {0x0102, 0x0304}, le({0x0102, 0x0304})},
    {"swap: high byte first", DecodeOp::SwapSampleBytes, 2, 1, 0, {0x0102, 0x0304}, be({0x0102, 0x0304})},
    {"lead samples first", DecodeOp::SwapAndDropLead, 2, 1, 3, {7, 8}, be({100, 101, 102, 7, 8})},
    {"halved width sends the full line", DecodeOp::SwapAndHalveWidth, 4, 1, 1, {1, 2, 3, 4},
     be({100, 1, 2, 3, 4})},
    {"NVX42: two rows alternate in a line", DecodeOp::ConvertNVX42DataBIN11, 4, 1, 1,
     {1, 2, 3, 4}, be({100, 1, 3, 2, 4})},
    {"NVX42 4x4: the same line, a 2 x 2 block per four samples", DecodeOp::ConvertNVX42DataBIN44,
     4, 1, 0, {1, 2, 3, 4}, be({1, 3, 2, 4})},
    {"NVX42L: columns from both ends", DecodeOp::ConvertNVX42LDataBIN11, 4, 2, 0,
     {1, 2, 3, 4, 5, 6, 7, 8}, be({1, 4, 2, 3, 5, 8, 6, 7})},
    {"NVX42L 4x4: the full line from both ends", DecodeOp::ConvertNVX42LDataBIN44, 4, 1, 2,
     {1, 2, 3, 4}, be({100, 101, 1, 4, 2, 3})},
};
// clang-format on

TEST(RawEncoders, LayoutsByteForByte) {
    // For NVX42 1x1 the picture rows are {1, 2} and {3, 4}. Taking a sample from each in turn
    // gives 1, 3, 2, 4 after the lead sample 100. NVX42L instead takes first, last, second, second
    // from last, so 1, 2, 3, 4 goes out as 1, 4, 2, 3.
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encode(c.op, readout(c.lineSize, c.verticalSize, c.lead), c.picture), c.raw);
    }
}

// Each picture row is filled with its own row number, so a single raw sample tells which row a
// line came from.
TEST(RawEncoders, NVX34ProSendsEvenRowsThenOddRows) {
    std::vector<std::uint16_t> picture(800 * 596);
    for (std::size_t r = 0; r < 596; ++r)
        std::fill_n(picture.begin() + r * 800, 800, static_cast<std::uint16_t>(r));
    const Bytes raw = encode(DecodeOp::ConvertNVX34PRODataBIN11, readout(800, 596, 0), picture);
    for (std::size_t line : {0u, 1u, 297u, 298u, 299u, 595u}) {
        const std::size_t row = line < 298 ? 2 * line : 2 * (line - 298) + 1;
        EXPECT_EQ(test::readBe(raw, line * 800), row) << line;
        EXPECT_EQ(test::readBe(raw, line * 800 + 799), row) << line;
    }
}

TEST(RawEncoders, NVX53FocusStripPairs) {
    // One raw line of 1408 pairs makes work rows 0 and 1. B of pair j is row
    // 0, column j + 1; A of pair j is row 1, column j; the last B is row 1,
    // column 0; the first A never reaches the frame and carries filler.
    std::vector<std::uint16_t> picture(1408 * 2);
    // Each sample equals its index, so the value at row r, column c is r * 1408 + c. The largest
    // is 2815, which fits 16 bits.
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint16_t>(i);
    const Bytes raw = encode(DecodeOp::ConvertNVX53DataFocus, readout(2816, 1, 0), picture, 500);
    ASSERT_EQ(raw.size(), 2u * 2816);
    EXPECT_EQ(test::readBe(raw, 0), 500);       // A0
    EXPECT_EQ(test::readBe(raw, 1), 1);         // B0 = row 0, column 1
    EXPECT_EQ(test::readBe(raw, 2), 1408 + 1);  // A1 = row 1, column 1
    EXPECT_EQ(test::readBe(raw, 2815), 1408);   // B1407 = row 1, column 0
    // Raw sample 2814 is A of pair 1407, which is row 1, column 1407: 1408 + 1407 = 2815.
    EXPECT_EQ(test::readBe(raw, 2814), 2 * 1408 - 1);
}

TEST(RawEncoders, LinesPastTheDecodersReachCarryFiller) {
    // The 4x4 read-out sends 992 lines; the decoder uses 990.
    const RegisterBlock record = readout(2816, 992, 1190);
    const EncodeResult plan = sim::planEncode(DecodeOp::ConvertNVX53DataBIN44, record);
    ASSERT_EQ(plan.status, EncodeStatus::Ok);
    EXPECT_EQ(plan.picture, (FrameSize{2816, 985}));
    const std::vector<std::uint16_t> picture(2816u * 985u, 7);
    // The picture is a flat 7 and the filler starts at 300, so picture data can't be mistaken for
    // filler at the two places checked.
    const Bytes raw = encode(DecodeOp::ConvertNVX53DataBIN44, record, picture, 300);
    // The buffer is counted in bytes and the positions in samples, hence the division by 2. Sample
    // 1189, checked below, is the last of the 1190 lead samples.
    const std::size_t last = raw.size() / 2 - 1;
    EXPECT_EQ(test::readBe(raw, last), sim::fillerSample(last, 300));
    EXPECT_EQ(test::readBe(raw, 1189), sim::fillerSample(1189, 300));
}

TEST(RawEncoders, RefuseWhatTheLayoutCannotCarry) {
    std::vector<std::uint16_t> picture(16);
    Bytes raw(64);
    // Each row breaks one rule of its op, such as a lead for a plain swap or a line of 6 samples
    // for NVX42 4x4. The NVX53 row also has too little picture and buffer for 2816 x 100, yet
    // expects BadGeometry, so the geometry must be judged before the sizes. The last two rows are
    // one short: 7 of 8 samples, 15 of 16 bytes.
    const struct {
        DecodeOp op;
        RegisterBlock record;
        std::size_t pictureSamples;
        std::size_t rawBytes;
        EncodeStatus status;
    } rows[] = {
        {DecodeOp::SwapSampleBytes, readout(4, 2, 1), 8, 64, EncodeStatus::BadGeometry},
        {DecodeOp::ConvertNVX42DataBIN44, readout(6, 2, 0), 12, 64, EncodeStatus::BadGeometry},
        {DecodeOp::ConvertNVX42LDataBIN11, readout(3, 2, 0), 6, 64, EncodeStatus::BadGeometry},
        {DecodeOp::ConvertNVX34PRODataBIN22, readout(4, 2, 0), 8, 64, EncodeStatus::BadGeometry},
        {DecodeOp::ConvertNVX53DataBIN22, readout(2816, 100, 0), 8, 64, EncodeStatus::BadGeometry},
        {DecodeOp::SwapAndDropLead, readout(4, 2, 0), 7, 64, EncodeStatus::BadPicture},
        {DecodeOp::SwapAndDropLead, readout(4, 2, 0), 8, 15, EncodeStatus::BufferTooSmall},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.op));
        const EncodeResult r =
            sim::encodeRawFrame(row.op, row.record, std::span(picture).first(row.pictureSamples),
                                std::span(raw).first(row.rawBytes), 100);
        EXPECT_EQ(r.status, row.status);
        EXPECT_FALSE(r.message.empty());
    }
    EXPECT_EQ(raw, Bytes(64));
}

}  // namespace
}  // namespace vesto
