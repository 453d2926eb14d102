// Every routine's read-out through the driver as the program runs it: fill
// the record, send it, expose on the virtual clock, download, decode with
// the routine's decoder, and find exactly the picture the sensor saw,
// combined the way the decoder combines it.
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstring>
#include <vector>

#include "acquisition/decoders.h"
#include "driver/camera_driver.h"
#include "platform/clock.h"
#include "sim/frame_source.h"
#include "sim/simulator.h"
#include "sim/sky_frame_source.h"
#include "sky_frame_support.h"

namespace vesto {
namespace {

using test::RoutineCase;

// Decoded frames and pictures are compared as bytes: samples low byte first.
static_assert(std::endian::native == std::endian::little);

// The camera's side of the last download, as its frame source saw it.
struct Observed {
    RegisterBlock record;
    std::uint64_t seed = 0;
    std::uint32_t exposedMs = 0;
    bool shutterClosed = true;
    std::uint64_t frames = 0;
    std::vector<std::uint16_t> picture;
};

Observed& observed() {
    static Observed o;
    return o;
}

// The sky frames, keeping the picture the camera rendered, so that each
// routine's frame is rendered once (the rows are many and some are large).
void observingSkyFrame(const sim::FrameRequest& request, std::uint8_t* dst, std::size_t bytes) {
    Observed& o = observed();
    o.record = request.record;
    o.seed = request.seed;
    o.exposedMs = request.exposedMs;
    o.shutterClosed = request.shutterClosed;
    sim::skyFrameAt(request, {o.frames++, systemClock().nowMs()}, dst, bytes, o.picture);
}

// Where the expected picture comes from.
enum class Source : std::uint8_t {
    Observed,  // the picture the camera rendered
    Rendered,  // the driver's default source; rendered again from the request rebuilt here
};

class SkyFrameRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setSystemClock(&clock_);
        sim::resetSimulator();
        sim::setConnectedCameras("all");
    }
    void TearDown() override {
        sim::resetSimulator();
        setSystemClock(nullptr);
    }

    // Runs one routine's exposure through the driver and checks its frame.
    void checkRoutine(const RoutineCase& c, Source source) {
        SCOPED_TRACE(c.name());
        // Nothing chosen: the driver's cameras send sky frames by default.
        sim::setFrameSource(source == Source::Observed ? &observingSkyFrame : nullptr);
        const sim::SimCameraInfo* camera = test::cameraFor(c.family, c.mode);
        ASSERT_NE(camera, nullptr);
        SCOPED_TRACE(camera->model);
        const int exposure = c.mode == ExposureMode::Capture ? 3 : 1'500;
        RegisterBlock record;
        const RegisterFill fill = fillRegister(
            c.family, c.mode, test::routineInputs(c.bin, c.codeFlag, exposure), record);
        ASSERT_TRUE(fill.rowExists);

        std::uint32_t total = 0;
        std::int32_t aux = 0;
        if (fill.send == SendVariant::Old)
            sendRegisterNOVIXAOld(camera->device, toBytes(record), fill.PatchSize, &total, &aux);
        else
            sendRegisterNOVIXANew(camera->device, toBytes(record), fill.PatchSize, &total, &aux);
        ASSERT_EQ(total, sim::rawFrameBytes(record));
        beginVideo(camera->device);
        clock_.advance(record.ExposureTime);

        // What the camera renders from: its record, this moment, this frame count.
        const sim::FrameStamp stamp{sim::skyFramesMade(), sim::skyDriftClockMs()};
        const double temperature = sim::snapshot(camera->device).ccdTemperature;
        const DecodeParams params{fill.decode.width, fill.decode.height, fill.decode.lead};
        const DecodeResult plan = planDecode(fill.decode.op, params);
        ASSERT_EQ(plan.status, DecodeStatus::Ok) << plan.message;
        std::vector<std::uint8_t> buffer(std::max<std::size_t>(total, plan.requiredBytes));
        std::atomic<std::uint32_t> position{0};
        readUSB2B(camera->device, fill.PatchSize, total, buffer.data(), &position);
        ASSERT_EQ(position.load(), total);

        const DecodeResult decoded = decodeFrame(fill.decode.op, buffer, params);
        ASSERT_EQ(decoded.status, DecodeStatus::Ok) << decoded.message;
        if (fill.decode.op == DecodeOp::None) {
            // The samples are used as downloaded: exactly the frame.
            ASSERT_EQ(total, 2u * fill.FrameWidth * fill.FrameHeight);
        } else {
            ASSERT_EQ(decoded.frame.width, fill.FrameWidth);
            if (test::stripDecoder(fill.decode.op))
                ASSERT_GE(decoded.frame.height, fill.FrameHeight);
            else
                ASSERT_EQ(decoded.frame.height, fill.FrameHeight);
        }

        std::vector<std::uint16_t> rendered;
        const std::vector<std::uint16_t>* expected = &rendered;
        sim::SkyReadout readout;
        if (source == Source::Rendered) {
            EXPECT_EQ(sim::skyFramesMade(), stamp.index + 1);
            const sim::FrameRequest request{record,      *camera, sim::seed(), record.ExposureTime,
                                            temperature, false};
            readout = sim::renderPicture(request, stamp, rendered);
        } else {
            // The camera rendered for the record sent and the exposure made.
            const Observed& o = observed();
            EXPECT_EQ(toBytes(o.record), toBytes(record));
            EXPECT_EQ(o.seed, sim::seed());
            EXPECT_EQ(o.exposedMs, record.ExposureTime);
            EXPECT_FALSE(o.shutterClosed);
            readout = sim::findSkyReadout(record, camera->model);
            expected = &o.picture;
        }
        ASSERT_EQ(readout.status, sim::SkyReadoutStatus::Ok) << readout.message;
        ASSERT_EQ(readout.op, fill.decode.op);
        ASSERT_EQ(readout.rawBytes, total);
        const std::vector<std::uint16_t>& picture = *expected;
        ASSERT_EQ(picture.size(), static_cast<std::size_t>(readout.picture.width) *
                                      static_cast<std::size_t>(readout.picture.height));

        // The strips carry the rows of the lines sent; the routine shows those.
        const std::size_t width = fill.FrameWidth;
        std::size_t rows = fill.FrameHeight;
        if (test::stripDecoder(fill.decode.op))
            rows = std::min<std::size_t>(rows, static_cast<std::size_t>(readout.picture.height));
        const std::vector<std::uint16_t> frame = test::decodedFrame(
            fill.decode.op, picture, static_cast<std::size_t>(readout.picture.width), width, rows);
        std::size_t wrongRows = 0, firstWrong = 0;
        for (std::size_t r = 0; r < rows; ++r) {
            const test::Carried span = test::carried(fill.decode.op, r, width);
            const std::size_t n = span.end - span.first;
            if (n > 0 &&
                std::memcmp(buffer.data() + 2 * (r * width + span.first),
                            frame.data() + r * width + span.first, 2 * n) != 0 &&
                wrongRows++ == 0)
                firstWrong = r;
        }
        EXPECT_EQ(wrongRows, 0u) << "first wrong row " << firstWrong;
    }

    VirtualClock clock_{1'000'000};
};

TEST_F(SkyFrameRowsTest, EveryCaptureRowDecodesToTheSensorsPicture) {
    const auto cases = test::captureCases();
    ASSERT_GE(cases.size(), 59u);
    for (const RoutineCase& c : cases) checkRoutine(c, Source::Observed);
}

TEST_F(SkyFrameRowsTest, EveryPreviewRoutineDecodesToTheSensorsPicture) {
    const auto cases = test::modeCases(false);
    ASSERT_GE(cases.size(), 30u);
    for (const RoutineCase& c : cases) checkRoutine(c, Source::Observed);
}

TEST_F(SkyFrameRowsTest, EveryFocusRoutineDecodesToTheSensorsPicture) {
    const auto cases = test::modeCases(true);
    ASSERT_GE(cases.size(), 30u);
    for (const RoutineCase& c : cases) checkRoutine(c, Source::Observed);
}

// The driver's default source, also after a reset: the same frames, made
// from the request and the moment the camera had.
TEST_F(SkyFrameRowsTest, TheDriversCamerasSendSkyFramesByDefault) {
    using F = CameraFamily;
    const RoutineCase cases[] = {
        {ExposureMode::LivePreview, F::NVX42, 1, 0},
        {ExposureMode::Focus, F::NVX53, 1, 0},
        {ExposureMode::Capture, F::NVX45L, 4, 0},
        {ExposureMode::Capture, F::NVX59, 3, 0},
    };
    for (const RoutineCase& c : cases) checkRoutine(c, Source::Rendered);
}

}  // namespace
}  // namespace vesto
