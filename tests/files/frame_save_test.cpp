// Saving the frame a buffer holds: its own size, image area and header
// values, whatever ran since; nothing written, and the reason given, when the
// buffer holds no whole frame. Files read back by fitsverify and astropy.
#include "files/frame_save.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/app_state.h"
#include "fits_check.h"

namespace vesto {
namespace {

namespace fs = std::filesystem;
using test::AstropyFile;

// A 12 x 6 ramp in the buffer, held with the given values: an image area
// of 8 x 4 at (2, 1).
void holdRamp(FrameBufferId id, const FrameValues& values) {
    // The buffer hands out bytes; the ramp is laid over them as 16-bit samples. The one at column
    // x, row y is 1000 + 12 * y + x, so no two are alike and a crop that is off by a row or a
    // column cannot compare equal.
    auto* s = reinterpret_cast<std::uint16_t*>(frameBuffer(id).data());
    for (int i = 0; i < 12 * 6; ++i) s[i] = static_cast<std::uint16_t>(1000 + i);
    // A reference into the application's state, so the assignments below are what the writer sees.
    // Members not set here, such as State, keep what they had.
    HeldFrame& held = heldFrame(id);
    held.Complete = true;
    held.Width = 12;
    held.Height = 6;
    held.AreaX = 2;
    held.AreaY = 1;
    held.AreaWidth = 8;
    held.AreaHeight = 4;
    // Replaces the values as a whole. A test that wants one of them different has to change it
    // after this call, or in the FrameValues it passes in.
    held.Values = values;
}

// The exposure (59990 ms) and the time asked for (60000 ms) differ, so a card shows which of the
// two it was made from. FrameStoppedMs and FrameCcdTemperature stay at their defaults; the tests
// set them where they matter.
FrameValues valuesOf(const char* model, int gain, bool dark, std::uint8_t bin) {
    FrameValues v;
    v.FrameModel = model;
    v.FrameBin = bin;
    v.FrameGain = static_cast<std::uint8_t>(gain);
    v.FrameExposure = 59990;
    v.FrameAskedMs = 60000;
    v.FrameDate = "2026-12-16";
    v.FrameTime = "21:30:05";
    v.FrameTimestamp = "21-30-5-123";
    // The same moment as the date and time above, taken as UTC, plus 123 ms: 2026-12-16 begins at
    // 1797379200 s, and 21:30:05 adds 77405 s.
    v.FrameStartUtcMs = 1797456605123;
    v.FrameTemperature = 0.0;
    v.FrameDark = dark;
    return v;
}

// Gives each test a freshly reset application state and an empty directory named after it, below
// the working directory. The files stay there when the test ends; the next run of the same test
// clears them.
class FrameSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetAppState();
        dir_ =
            fs::current_path() /
            ("s_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Comes before the directory is made because a file left by an earlier run would make
        // empty() false. remove_all() accepts a directory that does not exist.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { resetAppState(); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    bool empty() const { return fs::is_empty(dir_); }

    fs::path dir_;
};

TEST_F(FrameSaveTest, ABufferWithoutAWholeFrameWritesNothing) {
    struct Case {
        const char* what;
        FrameBufferId buffer;
        void (*prepare)();
        const char* why;
    };
    const Case cases[] = {
        {"nothing taken", FrameBufferId::Capture, [] {}, "no Capture frame has been taken"},
        {"nothing taken", FrameBufferId::Focus, [] {}, "no Focus frame has been taken"},
        {"downloading", FrameBufferId::Capture,
         [] {
             holdRamp(FrameBufferId::Capture, valuesOf("NVX42", 1, false, 1));
             // holdRamp() has just marked the frame complete. Complete and State together pick the
             // reason: the failed download further down clears Complete too, but leaves State as
             // the reset set it.
             App.CaptureFrame.Complete = false;
             App.CaptureFrame.State = BufferState::Downloading;
         },
         "the Capture frame is still downloading"},
        {"failed download", FrameBufferId::Preview,
         [] {
             holdRamp(FrameBufferId::Preview, valuesOf("NVX42", 1, false, 0));
             App.PreviewFrame.Complete = false;
         },
         "the Preview buffer holds no whole frame since its last download failed"},
        {"too large", FrameBufferId::Preview,
         [] {
             holdRamp(FrameBufferId::Preview, valuesOf("NVX66", 1, false, 0));
             // The frame stays marked complete, so its size alone is what gets it refused: 4144 *
             // 4128 samples of 2 bytes are 34212864 bytes.
             App.PreviewFrame.Width = 4144;
             App.PreviewFrame.Height = 4128;
         },
         "the Preview frame 4144 x 4128 needs 34212864 bytes; the buffer holds 8000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Several cases use the same buffer, so without the reset a case would start from the
        // frame and State the one before it left.
        resetAppState();
        c.prepare();
        ASSERT_EQ(heldFrameRefusal(c.buffer), std::optional<std::string>(c.why));
        const FitsWriteResult r = WriteHeldFrame(path("m31.fit"), c.buffer);
        EXPECT_FALSE(r.written());
        // The writer has to pass on the very reason heldFrameRefusal() gives, wrapped with the
        // path it was asked to write.
        EXPECT_EQ(r.message, "Error:File not written " + path("m31.fit") + " (" + c.why + ")");
        EXPECT_TRUE(empty());
    }
}

// A dark Capture followed by a light Preview: each file carries its own
// frame's values, whatever the register record and the mode say now.
TEST_F(FrameSaveTest, EachFileCarriesItsOwnFramesValues) {
    holdRamp(FrameBufferId::Capture, valuesOf("NVX66", 11, true, 2));
    App.CaptureFrame.Values.FrameCcdTemperature = 0.0;  // the sensor read 0.0 degrees
    FrameValues preview = valuesOf("NVX42", 22, false, 0);
    preview.FrameStoppedMs = std::nullopt;
    preview.FrameExposure = preview.FrameAskedMs = 300;
    preview.FrameTemperature = -7.25;
    holdRamp(FrameBufferId::Preview, preview);
    // Has to follow holdRamp(), which overwrites the values. It turns EXPTIME into 5.5 and adds
    // the STOP comment, while EXPOSURE keeps 59990.
    App.CaptureFrame.Values.FrameStoppedMs = 5500;  // STOP after 5.5 s of 60
    App.ModelName = "NVX37";
    App.ModeName = "Focus";
    App.Register.DarkFrame = 0;

    const FitsWriteResult capture = WriteHeldFrame(path("c.fit"), FrameBufferId::Capture);
    const FitsWriteResult preview2 = WriteHeldFrame(path("p.fit"), FrameBufferId::Preview);
    ASSERT_TRUE(capture.written()) << capture.message;
    ASSERT_TRUE(preview2.written()) << preview2.message;
    for (const std::string& file : {capture.path, preview2.path}) {
        const test::VerifyReport report = test::runFitsverify(file);
        EXPECT_TRUE(report.ran);
        EXPECT_EQ(report.errors + report.warnings, 0) << report.output;
    }
    const std::vector<AstropyFile> files = test::readWithAstropy({capture.path, preview2.path});
    // Stops the test before the indexing below if a file is missing from the result. The results
    // stand in the order of the paths passed, Capture first.
    ASSERT_EQ(files.size(), 2u);
    const AstropyFile& c = files[0];
    const AstropyFile& p = files[1];
    ASSERT_EQ(c.error, "");
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(c.only("IMAGETYP").value, "Dark Frame");
    EXPECT_EQ(c.only("CAMERA").value, "NVX66");
    EXPECT_EQ(c.only("GAIN").value, "11");
    EXPECT_EQ(c.only("EXPOSURE").value, "59990");
    EXPECT_EQ(c.only("EXPTIME").value, "5.5");
    EXPECT_EQ(c.only("XBINNING").value, "2");
    EXPECT_EQ(c.only("CCD-TEMP").value, "0.0");
    // cfitsio's own two cards about the format, and ours.
    const auto comments = c.find("COMMENT");
    ASSERT_EQ(comments.size(), 3u);
    EXPECT_EQ(comments.back().value, "Exposure ended by STOP after 5.5 s of the 60 s asked");

    EXPECT_EQ(p.only("IMAGETYP").value, "Light Frame");
    EXPECT_EQ(p.only("CAMERA").value, "NVX42");
    EXPECT_EQ(p.only("GAIN").value, "22");
    EXPECT_EQ(p.only("EXPTIME").value, "0.3");
    // The Preview was given no FrameCcdTemperature, so this comes from FrameTemperature. CCD-TEMP
    // keeps -7.25; the TEMPERATURE card has one decimal, -7.3.
    EXPECT_EQ(p.only("CCD-TEMP").value, "-7.25");
    EXPECT_EQ(p.only("TEMPERATURE").value, "-7.3");
    // Its FrameBin is 0, which yields no card at all rather than a card of value 0.
    EXPECT_TRUE(p.find("XBINNING").empty());
    EXPECT_EQ(p.find("COMMENT").size(), 2u);
}

// The Capture frame trims to its own image area and takes the user's rows;
// the Preview and Focus frames are written whole, without them.
TEST_F(FrameSaveTest, WhatEachBufferWrites) {
    struct Case {
        FrameBufferId buffer;
        bool imageAreaOnly;
        int width, height;
        bool userRow;
    };
    const Case cases[] = {
        {FrameBufferId::Capture, false, 12, 6, true},
        {FrameBufferId::Capture, true, 8, 4, true},
        {FrameBufferId::Preview, true, 12, 6, false},
        {FrameBufferId::Focus, true, 12, 6, false},
    };
    HeldFrameSave options;
    options.userKeywords = {{"OBSERVER", "Night Owl", "TSTRING", "who"}};
    std::vector<std::string> paths;
    for (const Case& c : cases) {
        holdRamp(c.buffer, valuesOf("NVX42", 3, false, 1));
        // True for Preview and Focus as well, where the expected size is still the full 12 x 6.
        options.imageAreaOnly = c.imageAreaOnly;
        const FitsWriteResult r =
            WriteHeldFrame(path("f" + std::to_string(paths.size()) + ".fit"), c.buffer, options);
        ASSERT_TRUE(r.written()) << r.message;
        paths.push_back(r.path);
    }
    const std::vector<AstropyFile> files = test::readWithAstropy(paths);
    ASSERT_EQ(files.size(), std::size(cases));
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Case& c = cases[i];
        const AstropyFile& f = files[i];
        SCOPED_TRACE(paths[i]);
        EXPECT_EQ(f.width, c.width);
        EXPECT_EQ(f.height, c.height);
        // The expected width tells which region was written: 12 is the whole frame from (0, 0), 8
        // is the image area from (2, 1), whose first sample is 1000 + 12 + 2 = 1014.
        const int x = c.width == 12 ? 0 : 2, y = c.width == 12 ? 0 : 1;
        // Read from the buffer only after the whole loop. That works for the two Capture cases
        // because both put the same ramp there.
        EXPECT_EQ(f.samples,
                  test::regionSamples(frameBuffer(c.buffer).data(), 12, x, y, c.width, c.height));
        EXPECT_EQ(f.find("OBSERVER").size(), c.userRow ? 1u : 0u);
    }
}

}  // namespace
}  // namespace vesto
