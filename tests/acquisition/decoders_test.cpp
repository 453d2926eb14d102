// The decoders on hand-made raw buffers, byte for byte; their refusals; the
// C interface; the two resampling operations.
#include "acquisition/decoders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "acquisition/decoders_c.h"
#include "raw_bytes.h"

namespace vesto {
namespace {

using test::be;
using test::Bytes;
using test::le;
using test::operator+;

// One hand-made case. Decoding happens in place, so expected also spells out the bytes behind the
// finished frame, where remains of the raw data are still lying.
struct ByteCase {
    const char* name;
    DecodeOp op;
    DecodeParams params;
    Bytes raw;       // the whole buffer: exactly the bytes the operation needs
    Bytes expected;  // the whole buffer afterwards
};

// clang-format off
const ByteCase kByteCases[] = {
    {"swap", DecodeOp::SwapSampleBytes, {2, 1, 0},
     be({0x0102, 0xA0B0}), le({0x0102, 0xA0B0})},
    {"drop lead 0 is a plain swap", DecodeOp::SwapAndDropLead, {3, 1, 0},
     be({1, 0x1234, 0xFFFE}), le({1, 0x1234, 0xFFFE})},
    // The source is swapped where it lies, then moved; what the frame does not
    // cover stays swapped, and samples before the lead stay as they were.
    {"drop lead longer than the frame", DecodeOp::SwapAndDropLead, {2, 1, 3},
     be({9, 8, 7, 0x0102, 0x0304}), le({0x0102, 0x0304}) + be({7}) + le({0x0102, 0x0304})},
    {"drop lead shorter than the frame", DecodeOp::SwapAndDropLead, {2, 2, 1},
     be({9, 1, 2, 3, 0x0405}), le({1, 2, 3, 0x0405, 0x0405})},
    {"halve width: means, fraction dropped", DecodeOp::SwapAndHalveWidth, {3, 1, 1},
     be({0xFFFF, 1, 3, 65535, 65535, 0, 1}), le({2, 65535, 0, 65535, 65535, 0, 1})},
    {"NVX42 1x1: two rows per line", DecodeOp::ConvertNVX42DataBIN11, {2, 2, 1},
     be({0xAAAA, 0x0102, 0x0304, 0x0506, 0x0708}),
     le({0x0102, 0x0506, 0x0304, 0x0708}) + be({0x0708})},
    {"NVX42 2x2: the two rows added, clipped", DecodeOp::ConvertNVX42DataBIN22, {2, 1, 0},
     be({1, 2, 65535, 7}), le({3, 65535}) + be({65535, 7})},
    {"NVX42 4x4: 2 x 2 blocks added, clipped", DecodeOp::ConvertNVX42DataBIN44, {2, 1, 0},
     be({40000, 30000, 1, 2, 1, 2, 3, 4}), le({65535, 10}) + be({1, 2, 1, 2, 3, 4})},
    {"NVX42L 1x1: outputs from both ends", DecodeOp::ConvertNVX42LDataBIN11, {4, 1, 2},
     be({7, 7, 10, 13, 11, 12}), le({10, 11, 12, 13}) + be({11, 12})},
    {"NVX42L 2x2: the same unfolding per line", DecodeOp::ConvertNVX42LDataBIN22, {4, 2, 0},
     be({1, 4, 2, 3, 5, 8, 6, 7}), le({1, 2, 3, 4, 5, 6, 7, 8})},
    {"NVX42L 4x4: unfolded, then pairs added", DecodeOp::ConvertNVX42LDataBIN44, {2, 1, 0},
     be({10, 40, 20, 30}), le({30, 70}) + be({20, 30})},
    {"none leaves the samples", DecodeOp::None, {2, 1, 0},
     be({1, 2}), be({1, 2})},
};
// clang-format on

TEST(Decoders, HandMadeBuffersByteForByte) {
    for (const ByteCase& c : kByteCases) {
        SCOPED_TRACE(c.name);
        const DecodeResult plan = planDecode(c.op, c.params);
        ASSERT_EQ(plan.status, DecodeStatus::Ok) << plan.message;
        // This ties the table to the plan: a raw buffer that is too long fails here, before its
        // spare bytes could hide a write past the required size.
        ASSERT_EQ(plan.requiredBytes, c.raw.size());
        Bytes buffer = c.raw;  // exactly sized: any stray write is a sanitizer error
        const DecodeResult r = decodeFrame(c.op, buffer, c.params);
        EXPECT_EQ(r.status, DecodeStatus::Ok) << r.message;
        // The width and height passed in are those of the finished frame, not of the raw data. The
        // halving case asks for width 3 and supplies 1 lead sample plus 6 raw samples.
        EXPECT_EQ(r.frame, (FrameSize{c.params.width, c.params.height}));
        EXPECT_EQ(buffer, c.expected);
    }
}

TEST(Decoders, DropLeadOnAFullFrameTakesTheSamplesAfterTheLead) {
    // 3584 x 2520 after 1025 lead samples: frame sample 0 is raw sample 1025
    // and the last frame sample raw sample 1025 + N - 1, both swapped.
    const DecodeParams params{3584, 2520, 1025};
    // That is 9,031,680 samples. The unsigned product fits 32 bits, and the buffer comes to
    // 18,065,410 bytes with the lead.
    const std::size_t n = 3584u * 2520u;
    Bytes buffer(planDecode(DecodeOp::SwapAndDropLead, params).requiredBytes);
    ASSERT_EQ(buffer.size(), 2 * (1025 + n));
    // All other samples are zero, so a lead that is off by one sample in either direction reads 0
    // instead of the two marked values.
    buffer[2 * 1025] = 0x12;
    buffer[2 * 1025 + 1] = 0x34;
    // The last sample the frame needs is also the last one in the buffer, so a loop that stops one
    // short leaves the final check without 0xABCD.
    buffer[2 * (1025 + n - 1)] = 0xAB;
    buffer[2 * (1025 + n - 1) + 1] = 0xCD;
    ASSERT_EQ(decodeFrame(DecodeOp::SwapAndDropLead, buffer, params).status, DecodeStatus::Ok);
    EXPECT_EQ(test::readLe(buffer, 0), 0x1234);
    EXPECT_EQ(test::readLe(buffer, n - 1), 0xABCD);
}

// Both binnings run with empty parameters, because these operations take the frame size from the
// operation itself.
TEST(Decoders, NVX34ProFieldsAndBinnedRows) {
    // 1x1: the even rows arrive first, then the odd rows; row r holds r + 1000.
    Bytes buffer(2 * 800 * 596);
    for (std::size_t line = 0; line < 596; ++line) {
        const std::size_t row = line < 298 ? 2 * line : 2 * (line - 298) + 1;
        for (std::size_t c = 0; c < 800; ++c) {
            // The values run from 1000 to 1595 and need both bytes, so a missing byte swap cannot
            // go unnoticed.
            buffer[2 * (line * 800 + c)] = static_cast<std::uint8_t>((row + 1000) >> 8);
            buffer[2 * (line * 800 + c) + 1] = static_cast<std::uint8_t>((row + 1000) & 0xFF);
        }
    }
    const DecodeResult r = decodeFrame(DecodeOp::ConvertNVX34PRODataBIN11, buffer, {});
    ASSERT_EQ(r.status, DecodeStatus::Ok);
    EXPECT_EQ(r.frame, (FrameSize{800, 596}));
    // These are both ends of the picture and the rows around its middle, where the two fields
    // would meet if they were left one after the other. The first and last columns show that whole
    // rows were moved.
    for (std::size_t row : {0u, 1u, 2u, 297u, 298u, 299u, 594u, 595u}) {
        EXPECT_EQ(test::readLe(buffer, row * 800), row + 1000) << row;
        EXPECT_EQ(test::readLe(buffer, row * 800 + 799), row + 1000) << row;
    }

    // 2x2: rows in order, high byte first.
    Bytes binned(2 * 400 * 298);
    // Marking the first and the last sample is enough to show that the order is kept, since each
    // is expected at the index it came from.
    binned[0] = 0x01;
    binned[1] = 0x02;
    binned[binned.size() - 2] = 0x03;
    binned[binned.size() - 1] = 0x04;
    ASSERT_EQ(decodeFrame(DecodeOp::ConvertNVX34PRODataBIN22, binned, {}).frame,
              (FrameSize{400, 298}));
    EXPECT_EQ(test::readLe(binned, 0), 0x0102);
    EXPECT_EQ(test::readLe(binned, 400 * 298 - 1), 0x0304);
}

// One call of every operation, with arguments it accepts.
struct OpCall {
    DecodeOp op;
    DecodeParams params;
};
// A new operation needs a row here to take part in the refusal test below. The 6 x 4 frames have
// an even width and an even height, because the NVX42 1x1 decoder wants pairs of rows and the
// NVX42L one wants pairs of samples.
const OpCall kEveryOp[] = {
    {DecodeOp::None, {6, 4, 0}},
    {DecodeOp::SwapSampleBytes, {6, 4, 0}},
    {DecodeOp::SwapAndDropLead, {6, 4, 3}},
    {DecodeOp::SwapAndHalveWidth, {6, 4, 3}},
    {DecodeOp::ConvertNVX42DataBIN11, {6, 4, 3}},
    {DecodeOp::ConvertNVX42DataBIN22, {6, 4, 3}},
    {DecodeOp::ConvertNVX42DataBIN44, {6, 4, 3}},
    {DecodeOp::ConvertNVX42LDataBIN11, {6, 4, 3}},
    {DecodeOp::ConvertNVX42LDataBIN22, {6, 4, 3}},
    {DecodeOp::ConvertNVX42LDataBIN44, {6, 4, 3}},
    {DecodeOp::ConvertNVX34PRODataBIN11, {}},
    {DecodeOp::ConvertNVX34PRODataBIN22, {}},
    {DecodeOp::ConvertNVX53DataBIN11, {0, 0, 1190}},
    {DecodeOp::ConvertNVX53DataBIN22, {0, 0, 1190}},
    {DecodeOp::ConvertNVX53DataBIN44, {0, 0, 1190}},
    {DecodeOp::ConvertNVX53DataFocus, {0, 0, 0}},
    {DecodeOp::ConvertNVX59DataBIN11, {0, 0, 1190}},
    {DecodeOp::ConvertNVX59DataBIN22, {0, 0, 1190}},
    {DecodeOp::ConvertNVX59DataBIN44, {0, 0, 1190}},
    {DecodeOp::ConvertNVX59DataFocus, {0, 0, 1190}},
};

// Runs each row of kEveryOp twice on one buffer: first with a span one byte too short, which must
// change nothing, then with the exact span, which must be accepted.
TEST(Decoders, RefuseABufferOneByteShortAndTouchNothing) {
    for (const OpCall& call : kEveryOp) {
        SCOPED_TRACE(static_cast<int>(call.op));
        const DecodeResult plan = planDecode(call.op, call.params);
        ASSERT_EQ(plan.status, DecodeStatus::Ok);
        ASSERT_GT(plan.requiredBytes, 0u);
        // The 8 spare bytes lie in the same allocation, so a write slightly past the span lands in
        // them and is found by comparison. Random content makes such a write visible.
        Bytes buffer(plan.requiredBytes + 8);
        test::fillRandom(buffer, 7);
        const Bytes before = buffer;

        // The memory behind the shortened span does exist. A decoder that ignored the span's
        // length would therefore run through and change the buffer, which the comparison with
        // before reports.
        const DecodeResult refused =
            decodeFrame(call.op, std::span(buffer).first(plan.requiredBytes - 1), call.params);
        EXPECT_EQ(refused.status, DecodeStatus::BufferTooSmall);
        EXPECT_EQ(refused.requiredBytes, plan.requiredBytes);
        // The message has to name the byte count that was needed, so that a caller can show it as
        // it is.
        EXPECT_NE(refused.message.find(std::to_string(plan.requiredBytes)), std::string::npos);
        EXPECT_EQ(buffer, before);

        // Exactly enough is accepted, and nothing past it is touched.
        EXPECT_EQ(
            decodeFrame(call.op, std::span(buffer).first(plan.requiredBytes), call.params).status,
            DecodeStatus::Ok);
        EXPECT_TRUE(std::equal(buffer.end() - 8, buffer.end(), before.end() - 8));
    }
}

// The status has to be BadArguments even where the buffer would be too small as well, so the
// arguments must be judged before the size.
TEST(Decoders, RefuseArgumentsTheLayoutCannotTake) {
    const struct {
        DecodeOp op;
        DecodeParams params;
    } bad[] = {
        {DecodeOp::SwapSampleBytes, {-1, 4, 0}},
        {DecodeOp::SwapAndDropLead, {4, 4, -1}},
        {DecodeOp::ConvertNVX53DataBIN11, {0, 0, -1}},
        {DecodeOp::ConvertNVX42DataBIN11, {4, 3, 0}},   // two rows per line
        {DecodeOp::ConvertNVX42LDataBIN11, {3, 4, 0}},  // (left, right) pairs
        // Byte counts of such a frame would not fit a 64-bit size.
        {DecodeOp::ConvertNVX42DataBIN44, {2147483647, 2147483646, 2147483647}},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(static_cast<int>(b.op));
        // For the 4 x 3 frame 1024 bytes are plenty, as its raw data takes 24, so only the odd
        // height can be the reason for the refusal. The huge 4x4 frame needs four raw samples of
        // two bytes for each output sample, about 2 to the power of 65 bytes.
        Bytes buffer(1024);
        const DecodeResult r = decodeFrame(b.op, buffer, b.params);
        EXPECT_EQ(r.status, DecodeStatus::BadArguments);
        EXPECT_FALSE(r.message.empty());
        EXPECT_EQ(buffer, Bytes(1024));
    }
}

// Operations with a fixed geometry report their own frame size whatever width and height say, so a
// caller has to take the size from the result and not from its own arguments.
TEST(Decoders, FixedGeometryIgnoresTheSizeArguments) {
    EXPECT_EQ(planDecode(DecodeOp::ConvertNVX53DataBIN22, {5, 7, 0}).frame,
              (FrameSize{1408, 1970}));
    EXPECT_EQ(planDecode(DecodeOp::ConvertNVX34PRODataBIN22, {5, 7, 9}).frame,
              (FrameSize{400, 298}));
    // SwapSampleBytes takes no lead.
    EXPECT_EQ(planDecode(DecodeOp::SwapSampleBytes, {4, 2, 100}).requiredBytes, 16u);
}

// The C interface: the documented sizes, and the same bytes as the C++ call.
TEST(DecodersC, RequiredBytesAsDocumented) {
    // Each row pairs a size function with its answers for lead 0 and lead 1190. A lead sample
    // costs two bytes, so 1190 of them add 2380: 22,325,248 becomes 22,327,628. The NVX53 4x4 row
    // differs, its size being the same for both leads.
    const struct {
        std::size_t (*bytes)(int32_t);
        std::size_t lead0, lead1190;
    } rows[] = {
        {ConvertNVX53DataBIN11_RequiredBytes, 22'325'248, 22'327'628},
        {ConvertNVX53DataBIN22_RequiredBytes, 11'162'624, 11'165'004},
        {ConvertNVX53DataBIN44_RequiredBytes, 5'581'312, 5'581'312},
        {ConvertNVX53DataFocus_RequiredBytes, 5'581'312, 5'583'692},
        {ConvertNVX59DataBIN11_RequiredBytes, 31'150'080, 31'152'460},
        {ConvertNVX59DataBIN22_RequiredBytes, 15'575'040, 15'577'420},
        {ConvertNVX59DataBIN44_RequiredBytes, 7'787'520, 7'789'900},
        {ConvertNVX59DataFocus_RequiredBytes, 7'787'520, 7'789'900},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.bytes(0), row.lead0);
        EXPECT_EQ(row.bytes(1190), row.lead1190);
        // The size functions have no status to return, so 0 stands for a lead they refuse.
        EXPECT_EQ(row.bytes(-1), 0u);
    }
    // The size covers the larger of source and result, as both share one buffer. Doubling turns
    // each source row into two rows of 2816 two-byte samples, which is 11,264 bytes; halving needs
    // just its source, 1408 samples or 2816 bytes per row.
    EXPECT_EQ(ZoomOut2X_RequiredBytes(985), 11'264u * 985);
    EXPECT_EQ(ZoomIn2X_RequiredBytes(1970), 2'816u * 1970);
    EXPECT_EQ(ZoomIn2X_RequiredBytes(-2), 0u);
}

TEST(DecodersC, ExportedCallsMatchTheCheckedOnes) {
    const struct {
        // The C calls take a bare pointer without a length and return nothing, so the caller has
        // to supply a buffer of the required size. Here it comes from planDecode with the same
        // lead.
        void (*decode)(uint8_t*, int32_t);
        DecodeOp op;
        int lead;
    } rows[] = {
        {ConvertNVX53DataBIN44, DecodeOp::ConvertNVX53DataBIN44, 1190},
        {ConvertNVX53DataFocus, DecodeOp::ConvertNVX53DataFocus, 0},
        {ConvertNVX59DataBIN44, DecodeOp::ConvertNVX59DataBIN44, 1190},
        {ConvertNVX59DataFocus, DecodeOp::ConvertNVX59DataFocus, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.op));
        Bytes viaC(planDecode(row.op, {0, 0, row.lead}).requiredBytes);
        test::fillRandom(viaC, 3);
        // The copy has to be taken before the first decode, which replaces the raw samples in
        // viaC.
        Bytes viaCpp = viaC;
        row.decode(viaC.data(), row.lead);  // exactly sized
        decodeFrame(row.op, viaCpp, {0, 0, row.lead});
        EXPECT_EQ(viaC, viaCpp);
    }
    // A negative lead decodes nothing.
    Bytes small(64, 0x5A);
    // With no return value, the unchanged bytes are the evidence of the refusal. A call that went
    // ahead would run far past these 64 bytes.
    ConvertNVX53DataBIN11(small.data(), -5);
    ZoomIn2X(small.data(), 0, -2);
    EXPECT_EQ(small, Bytes(64, 0x5A));
}

// Runs one zoom in place and returns the resulting samples from the start of the buffer, using the
// frame size that zoomFrame reports. The buffer has to be sized by planZoom beforehand.
std::vector<std::uint16_t> zoomed(ZoomOp op, Bytes& buffer, int height) {
    const DecodeResult r = zoomFrame(op, buffer, height);
    EXPECT_EQ(r.status, DecodeStatus::Ok) << r.message;
    std::vector<std::uint16_t> out(static_cast<std::size_t>(r.frame.width) *
                                   static_cast<std::size_t>(r.frame.height));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = test::readLe(buffer, i);
    return out;
}

TEST(Zoom, InHalvesA1408WideFrameByAveragingBlocks) {
    // 1408 x 2: each 2 x 2 block holds 4, 8 (top) and 12, 16 (bottom) plus
    // 50 per block, so every output sample is the block mean, 10 + 50 c.
    const int height = 2;
    Bytes buffer(planZoom(ZoomOp::ZoomIn2X, height).requiredBytes);
    ASSERT_EQ(buffer.size(), 2u * 1408 * 2);
    for (std::size_t c = 0; c < 704; ++c) {
        // The largest sample is 50 * 703 + 16 = 35166, so nothing wraps in 16 bits. Each block
        // averages (4 + 8 + 12 + 16) / 4 = 10 above its base.
        const std::uint16_t base = static_cast<std::uint16_t>(50 * c);
        const Bytes top =
            le({static_cast<std::uint16_t>(base + 4), static_cast<std::uint16_t>(base + 8)});
        const Bytes bottom =
            le({static_cast<std::uint16_t>(base + 12), static_cast<std::uint16_t>(base + 16)});
        // A block is two samples wide, hence 4 bytes per step, and its lower half lies one full
        // source row of 2 * 1408 bytes further on.
        std::memcpy(buffer.data() + 4 * c, top.data(), 4);
        std::memcpy(buffer.data() + 2 * 1408 + 4 * c, bottom.data(), 4);
    }
    const Bytes before = buffer;
    const std::vector<std::uint16_t> out = zoomed(ZoomOp::ZoomIn2X, buffer, height);
    ASSERT_EQ(out.size(), 704u);
    for (std::size_t c : {0u, 1u, 350u, 703u}) EXPECT_EQ(out[c], 10 + 50 * c) << c;
    // Only the 704 x 1 result is written; the rest of the source stays.
    EXPECT_TRUE(std::equal(buffer.begin() + 2 * 704, buffer.end(), before.begin() + 2 * 704));
}

TEST(Zoom, OutDoublesBilinearly) {
    // One row 0, 16, 32, ...: new column x samples source x/2 - 1/4, clamped
    // at the edges; both new rows are the same.
    const int height = 1;
    // The buffer is sized for the result of 2816 x 2 samples; the source row of 1408 samples fills
    // just the first quarter of it.
    Bytes buffer(planZoom(ZoomOp::ZoomOut2X, height).requiredBytes);
    ASSERT_EQ(buffer.size(), 2u * 2816 * 2);
    // Steps of 16 keep the quarter weights whole, and the last value, 16 * 1407 = 22512, still
    // fits 16 bits.
    for (std::size_t c = 0; c < 1408; ++c) {
        const Bytes s = le({static_cast<std::uint16_t>(16 * c)});
        std::memcpy(buffer.data() + 2 * c, s.data(), 2);
    }
    const std::vector<std::uint16_t> out = zoomed(ZoomOp::ZoomOut2X, buffer, height);
    ASSERT_EQ(out.size(), 2u * 2816);
    // Column 1 samples position 0.25 and gives 4, column 2 position 0.75 and gives 12, column 3
    // position 1.25 and gives 20. Column 0 would fall at -0.25 and column 2815 at 1407.25, so both
    // take the edge sample; column 2814 at 1406.75 gives 22508.
    const std::pair<std::size_t, std::uint16_t> expect[] = {{0, 0},  {1, 4},        {2, 12},
                                                            {3, 20}, {2814, 22508}, {2815, 22512}};
    for (const auto& [x, v] : expect) {
        EXPECT_EQ(out[x], v) << x;
        EXPECT_EQ(out[2816 + x], v) << x;
    }
}

TEST(Zoom, RefusesShortBuffersAndNegativeHeights) {
    Bytes buffer(planZoom(ZoomOp::ZoomOut2X, 4).requiredBytes - 1, 0x11);
    EXPECT_EQ(zoomFrame(ZoomOp::ZoomOut2X, buffer, 4).status, DecodeStatus::BufferTooSmall);
    EXPECT_EQ(zoomFrame(ZoomOp::ZoomIn2X, buffer, -1).status, DecodeStatus::BadArguments);
    // Twice this height no longer fits a signed 32-bit number, so the call is refused for its
    // argument and not for the buffer's size.
    EXPECT_EQ(zoomFrame(ZoomOp::ZoomOut2X, buffer, 2147483647).status, DecodeStatus::BadArguments);
    EXPECT_EQ(buffer, Bytes(buffer.size(), 0x11));
    // Halving one row leaves no row: nothing to do.
    EXPECT_EQ(zoomFrame(ZoomOp::ZoomIn2X, buffer, 1).frame, (FrameSize{704, 0}));
    EXPECT_EQ(buffer, Bytes(buffer.size(), 0x11));
}

}  // namespace
}  // namespace vesto
