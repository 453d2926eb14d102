/*
 * Checks the size of a raw frame worked out from a register record, and the synthetic picture that
 * fills such a frame. The picture depends on the record and a seed, so equal input must give equal
 * bytes. Its samples are 16 bits wide, but the buffer length passed in decides how much is
 * written, not the geometry.
 */
#include "sim/frame_source.h"

#include <gtest/gtest.h>

#include <vector>

namespace vesto::sim {
namespace {

RegisterBlock geometry(std::uint16_t line, std::uint16_t height, std::uint16_t lead) {
    RegisterBlock r;
    r.LineSize = line;
    r.VerticalSize = height;
    r.LeadSkip = lead;
    return r;
}

TEST(RawFrameBytes, LinesTimesHeightPlusLeadInTwoBytesEach) {
    struct Case {
        RegisterBlock record;
        std::uint64_t bytes;
    };
    const Case cases[] = {
        {geometry(0, 0, 0), 0},
        {geometry(4, 2, 0), 16},
        {geometry(4, 2, 3), 22},
        {geometry(6656, 1015, 2500), 13'516'680},  // a full NVX42 frame
        {geometry(4144, 4128, 0), 34'212'864},     // a full NVX66 frame
        {geometry(65535, 65535, 65535), 8'589'803'520},
    };
    // The lead is added once, not per line: (4 * 2 + 3) * 2 = 22. The largest record gives more
    // than 32 bits can hold, so the sum has to be done in 64.
    for (const Case& c : cases) EXPECT_EQ(rawFrameBytes(c.record), c.bytes);
}

std::vector<std::uint8_t> pattern(const RegisterBlock& record, std::uint64_t seed,
                                  std::size_t bytes) {
    // The filler makes bytes that were left unwritten show up in a comparison.
    std::vector<std::uint8_t> out(bytes, 0xEE);
    const FrameRequest request{record, kSimCameras[7], seed, record.ExposureTime, 20.0, false};
    testPatternFrame(request, out.data(), out.size());
    return out;
}

TEST(TestPatternFrame, SameSeedAndRecordGiveTheSameBytes) {
    RegisterBlock r = geometry(64, 16, 0);
    r.ExposureTime = 1000;
    EXPECT_EQ(pattern(r, 1, 2048), pattern(r, 1, 2048));
    EXPECT_NE(pattern(r, 1, 2048), pattern(r, 2, 2048));
    RegisterBlock gain = r;
    gain.Gain = 30;
    EXPECT_NE(pattern(r, 1, 2048), pattern(gain, 1, 2048));
}

TEST(TestPatternFrame, RampsAlongLinesAndDown) {
    const RegisterBlock r = geometry(64, 16, 0);
    const auto bytes = pattern(r, 1, 64 * 16 * 2);
    // Uses the line length of 64 from the geometry above, so sample (0, 10) starts at byte 1280.
    auto sample = [&](std::size_t x, std::size_t y) {
        const std::size_t at = 2 * (y * 64 + x);
        return (bytes[at] << 8) | bytes[at + 1];  // high byte first
    };
    // Eight per column and four per line, plus texture below 32.
    EXPECT_NEAR(sample(40, 0) - sample(0, 0), 320, 31);
    EXPECT_NEAR(sample(0, 10) - sample(0, 0), 40, 31);
}

TEST(TestPatternFrame, FillsExactlyTheBytesAskedFor) {
    std::vector<std::uint8_t> out(12, 0xEE);
    const RegisterBlock r = geometry(4, 2, 0);
    const FrameRequest request{r, kSimCameras[0], 1, 0, 20.0, false};
    testPatternFrame(request, out.data(), 11);  // an odd count ends on a high byte
    EXPECT_EQ(out[11], 0xEE);
    std::vector<std::uint8_t> longer = pattern(r, 1, 12);
    longer.pop_back();
    // A shorter buffer gets the beginning of the same picture, so 11 bytes equal the 12-byte
    // result without its last.
    EXPECT_EQ(pattern(r, 1, 11), longer);
}

}  // namespace
}  // namespace vesto::sim
