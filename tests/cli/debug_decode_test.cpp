// vesto-cli debug decode, run as a user would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "acquisition/decoders.h"
#include "sim/raw_encoders.h"
#include "tests/cli/cli_run.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

using vesto::test::CliRun;
using vesto::test::runCli;

// A file that can't be opened gives no bytes, so a missing output fails the comparison.
Bytes readBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces what the file held; the temporary stream closes at the end of the statement, so the
// program started next sees all the bytes.
void writeBytes(const char* path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The arguments pass through the shell unquoted, so blanks separate them.
CliRun decode(const std::string& args) {
    return runCli("", "debug decode " + args);
}

TEST(VestoCliDecode, TwoRowLinesAfterALead) {
    // NVX42 1x1, 2 x 2 after one lead sample: line (a0 b0 a1 b1), high byte first.
    writeBytes("raw.bin", {0xAA, 0xAA, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08});
    // A frame left by an earlier run could otherwise pass for this one's output.
    std::remove("frame.bin");
    const CliRun run =
        decode("--op ConvertNVX42DataBIN11 --width 2 --height 2 --lead 1 raw.bin frame.bin");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "ConvertNVX42DataBIN11: 2 x 2 frame, 8 bytes written to frame.bin\n");
    EXPECT_EQ(readBytes("frame.bin"), (Bytes{0x02, 0x01, 0x06, 0x05, 0x04, 0x03, 0x08, 0x07}));
}

TEST(VestoCliDecode, FullSizeChannelFrameMatchesTheLibrary) {
    // The NVX53 2x2 read-out of a sim picture, through the program and in process.
    vesto::RegisterBlock record;
    // LeadSkip must equal the lead given to both decoders below, or they would start at a
    // different sample than the encoder did.
    record.LineSize = 2816;
    record.VerticalSize = 1982;
    record.LeadSkip = 1190;
    const auto op = vesto::DecodeOp::ConvertNVX53DataBIN22;
    const vesto::sim::EncodeResult plan = vesto::sim::planEncode(op, record);
    std::vector<std::uint16_t> picture(static_cast<std::size_t>(plan.picture.width) *
                                       static_cast<std::size_t>(plan.picture.height));
    // Neighbouring samples get different values, so a shifted or swapped one shows: with a 64-bit
    // size_t, samples 0, 1 and 2 are 0, 2531 and 5062.
    for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<std::uint16_t>((i * 2654435761u) >> 20);
    Bytes raw(plan.rawBytes);
    ASSERT_EQ(vesto::sim::encodeRawFrame(op, record, picture, raw, 300).status,
              vesto::sim::EncodeStatus::Ok);
    writeBytes("raw53.bin", raw);

    const CliRun run = decode("--op ConvertNVX53DataBIN22 --lead 1190 raw53.bin frame53.bin");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // decodeFrame leaves its result in the buffer it is given, so it works on a copy of the raw
    // bytes.
    Bytes expected = raw;
    const vesto::DecodeResult r = vesto::decodeFrame(op, expected, {0, 0, 1190});
    ASSERT_EQ(r.status, vesto::DecodeStatus::Ok);
    // Cuts off what lies behind the frame: 1408 x 1970 samples of two bytes are 5547520 bytes, all
    // that the program should write.
    expected.resize(2u * 1408 * 1970);
    EXPECT_EQ(readBytes("frame53.bin"), expected);
}

TEST(VestoCliDecode, MistakesGetOneLineAndExitCode2) {
    // Six bytes are three samples: too few for 4 x 1, but enough for 3 x 1, or for 1 x 1 after a
    // lead of 2, so those cases must fail for another reason than length.
    writeBytes("short.bin", {1, 2, 3, 4, 5, 6});
    const char* cases[] = {
        "--op Bogus short.bin out.bin",
        "--op SwapAndDropLead --width 4 short.bin out.bin",             // no --height
        "--op SwapAndDropLead --width 4 --height 1 short.bin out.bin",  // file too short
        "--op SwapSampleBytes --width 1 --height 1 --lead 2 short.bin out.bin",
        "--op ConvertNVX53DataBIN11 --width 4 short.bin out.bin",
        "--op ConvertNVX42LDataBIN11 --width 3 --height 1 short.bin out.bin",
        "--op SwapSampleBytes --width -1 --height 1 short.bin out.bin",
        "--op SwapSampleBytes --width 1 --height 1 missing.bin out.bin",
        "--op SwapSampleBytes --width 1 --height 1 short.bin",
        "--op ZoomIn2X short.bin out.bin",
    };
    for (const char* args : cases) {
        SCOPED_TRACE(args);
        const CliRun run = decode(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        // Must come before the next check: on empty text find gives npos and size() - 1 wraps to
        // the same value, so that check would pass.
        ASSERT_FALSE(run.err.empty());
        // The first line break is also the last character, which means exactly one finished line.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_EQ(run.err.rfind("vesto-cli debug decode: ", 0), 0u) << run.err;
    }
}

// A size that leaves no sample is refused before any file is read or written.
TEST(VestoCliDecode, AnEmptyFrameIsRefused) {
    // The input exists, so the error can't be about a missing file.
    writeBytes("empty.bin", {});
    struct Case {
        const char* args;
        const char* says;
    };
    // Where --width is left out, the message names a width the operation supplies, 2816 or 704.
    // The last case asks for one row and still ends with none.
    const Case cases[] = {
        {"--op SwapSampleBytes --width 0 --height 0", "SwapSampleBytes makes a frame of 0 x 0"},
        {"--op SwapSampleBytes --width 8 --height 0", "SwapSampleBytes makes a frame of 8 x 0"},
        {"--op SwapAndDropLead --width 0 --height 3 --lead 2",
         "SwapAndDropLead makes a frame of 0 x 3"},
        {"--op ConvertNVX42DataBIN11 --width 0 --height 2",
         "ConvertNVX42DataBIN11 makes a frame of 0 x 2"},
        {"--op ZoomOut2X --height 0", "ZoomOut2X makes a frame of 2816 x 0"},
        {"--op ZoomIn2X --height 1", "ZoomIn2X makes a frame of 704 x 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // Cleared for each case, so that a file found afterwards could only come from this run.
        std::remove("empty-out.bin");
        const CliRun run = decode(std::string(c.args) + " empty.bin empty-out.bin");
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, std::string("vesto-cli debug decode: ") + c.says +
                               " samples; there is nothing to decode\n");
        EXPECT_FALSE(std::ifstream("empty-out.bin").good());
    }
}

}  // namespace
