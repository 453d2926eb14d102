// Sky frames: which read-out a record describes, where its picture sits on
// the sensor, and what the decoded frames show (bias-only overscan, stars
// in the image area, none in a dark frame, a focus strip that follows
// FocusCenterY), with determinism and the bench's default frame source.
#include "sim/sky_frame_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <opencv2/core.hpp>
#include <tuple>
#include <vector>

#include "acquisition/decoders.h"
#include "app/model_table.h"
#include "platform/clock.h"
#include "sim/raw_encoders.h"
#include "sim/simulator.h"
#include "sky_frame_support.h"

namespace vesto::sim {
namespace {

using test::RoutineCase;

struct Routine {
    RegisterBlock record;
    RegisterFill fill;
    const SimCameraInfo* camera = nullptr;
};

Routine fillRoutine(const RoutineCase& c, int exposure, int focusCenterY = 300) {
    Routine r;
    r.camera = test::cameraFor(c.family, c.mode);
    r.fill = fillRegister(c.family, c.mode,
                          test::routineInputs(c.bin, c.codeFlag, exposure, focusCenterY), r.record);
    return r;
}

FrameRequest requestFor(const Routine& r, std::uint64_t seed = 1, bool shutterClosed = false) {
    return FrameRequest{r.record, *r.camera, seed, r.record.ExposureTime, 20.0, shutterClosed};
}

std::vector<std::uint8_t> rawFrame(const FrameRequest& request, const FrameStamp& stamp) {
    std::vector<std::uint8_t> raw(rawFrameBytes(request.record));
    skyFrameAt(request, stamp, raw.data(), raw.size());
    return raw;
}

// The frame the routine's decoder makes of the camera's bytes.
cv::Mat decodedFrame(const Routine& r, std::vector<std::uint8_t> raw) {
    const DecodeParams params{r.fill.decode.width, r.fill.decode.height, r.fill.decode.lead};
    raw.resize(std::max(raw.size(), planDecode(r.fill.decode.op, params).requiredBytes));
    EXPECT_EQ(decodeFrame(r.fill.decode.op, raw, params).status, DecodeStatus::Ok);
    cv::Mat frame(r.fill.FrameHeight, r.fill.FrameWidth, CV_16U);
    std::memcpy(frame.data, raw.data(), frame.total() * 2);
    return frame;
}

std::vector<RoutineCase> everyRoutine() {
    std::vector<RoutineCase> all = test::captureCases();
    for (const bool focus : {false, true})
        for (const RoutineCase& c : test::modeCases(focus)) all.push_back(c);
    return all;
}

TEST(SkyReadout, EveryRoutineRecordIsFoundWithItsDecoder) {
    for (const RoutineCase& c : everyRoutine()) {
        SCOPED_TRACE(c.name());
        const Routine r = fillRoutine(c, 2);
        ASSERT_NE(r.camera, nullptr);
        const SkyReadout s = findSkyReadout(r.record, r.camera->model);
        ASSERT_EQ(s.status, SkyReadoutStatus::Ok) << s.message;
        EXPECT_EQ(s.op, r.fill.decode.op);
        EXPECT_EQ(s.frame, (FrameSize{r.fill.FrameWidth, r.fill.FrameHeight}));
        EXPECT_EQ(s.rawBytes, rawFrameBytes(r.record));
        // The picture lies on the sensor with a lit area inside it.
        const FrameGeometry& g = s.geometry;
        EXPECT_EQ(g.width, s.picture.width);
        EXPECT_EQ(g.height, s.picture.height);
        EXPECT_GT(g.areaWidth, 0);
        EXPECT_GT(g.areaHeight, 0);
        EXPECT_LE(g.areaX + g.areaWidth, g.width);
        EXPECT_LE(g.areaY + g.areaHeight, g.height);
    }
}

TEST(SkyReadout, SharedGeometryIsToldApartByTheRoutinesFlags) {
    // The NVX34 Focus routines read the 1x1 Capture geometry with another decoder.
    const Routine capture = fillRoutine({ExposureMode::Capture, CameraFamily::NVX34, 1, 0}, 2);
    const Routine focus = fillRoutine({ExposureMode::Focus, CameraFamily::NVX34, 1, 0}, 200);
    const SkyReadout a = findSkyReadout(capture.record, "NVX34");
    const SkyReadout b = findSkyReadout(focus.record, "NVX34");
    EXPECT_EQ(a.mode, ExposureMode::Capture);
    EXPECT_EQ(a.op, DecodeOp::ConvertNVX34PRODataBIN11);
    EXPECT_EQ(b.mode, ExposureMode::Focus);
    EXPECT_EQ(b.op, DecodeOp::ConvertNVX42LDataBIN11);
}

TEST(SkyReadout, RecordsWithoutARoutineAreRefused) {
    const Routine r = fillRoutine({ExposureMode::Capture, CameraFamily::NVX45, 1, 0}, 2);
    EXPECT_EQ(findSkyReadout(r.record, "NVX000").status, SkyReadoutStatus::UnknownModel);
    RegisterBlock odd = r.record;
    odd.LineSize = 1000;
    const SkyReadout s = findSkyReadout(odd, "NVX45");
    EXPECT_EQ(s.status, SkyReadoutStatus::NoRow);
    EXPECT_FALSE(s.message.empty());
}

struct GeometryCase {
    RoutineCase routine;
    int focusCenterY;
    // width, height, area x, y, width, height, binX, binY, sensor x0, y0
    std::array<int, 10> expected;
    Mosaic mosaic;
    int summed;
};

auto fields(const FrameGeometry& g) {
    return std::array<int, 10>{g.width,      g.height, g.areaX, g.areaY,    g.areaWidth,
                               g.areaHeight, g.binX,   g.binY,  g.sensorX0, g.sensorY0};
}

TEST(SkyReadout, PicturesSitOnTheSensorAsTheirReadOutSays) {
    using F = CameraFamily;
    using M = ExposureMode;
    // clang-format off
    const GeometryCase cases[] = {
        // 1x1: the model's area, the sensor's own mosaic.
        {{M::Capture, F::NVX45, 1, 0}, 0, {3584, 2574, 40, 40, 3336, 2496, 1, 1, 40, 40}, Mosaic::None, 1},
        {{M::Capture, F::NVX42L, 1, 0}, 0, {3328, 2030, 60, 12, 3040, 2016, 1, 1, 60, 12}, Mosaic::GBRG, 1},
        {{M::Capture, F::NVX42, 1, 0}, 0, {3328, 2030, 28, 12, 3040, 2016, 1, 1, 28, 12}, Mosaic::RGGB, 1},
        // The NVX42 2x2 picture has two rows per frame row: 2 x 1 sensor pixels each.
        {{M::Capture, F::NVX42, 2, 1}, 0, {1664, 2030, 17, 12, 1520, 2016, 2, 1, 28, 12}, Mosaic::None, 2},
        {{M::Capture, F::NVX42, 4, 0}, 0, {1664, 1014, 18, 0, 1520, 1008, 2, 2, 28, 12}, Mosaic::None, 4},
        // Halved width: pairs averaged, each picture pixel 2 x 4.
        {{M::Capture, F::NVX37, 4, 0}, 0, {1056, 518, 30, 4, 1024, 512, 2, 4, 50, 12}, Mosaic::None, 1},
        // No area in the model table.
        {{M::Capture, F::NVX66, 1, 0}, 0, {4144, 4128, 96, 12, 4032, 4104, 1, 1, 96, 12}, Mosaic::None, 1},
        // Preview: 4 x 4 per frame pixel, of which the decoder adds four columns.
        {{M::Preview, F::NVX53, 1, 0}, 0, {2816, 985, 36, 7, 2612, 974, 1, 4, 36, 28}, Mosaic::None, 4},
        // Focus strips start SkipTop lines down, in sensor rows: 1100 for both
        // at FocusCenterY 300; the binned NVX31 strip 300 lines of two rows.
        {{M::Focus, F::NVX45, 1, 0}, 300, {3584, 200, 40, 0, 3336, 200, 1, 1, 40, 1100}, Mosaic::None, 1},
        {{M::Focus, F::NVX42, 1, 0}, 300, {3112, 200, 28, 0, 3040, 200, 1, 1, 28, 1100}, Mosaic::RGGB, 1},
        {{M::LiveFocus, F::NVX31, 1, 0}, 200, {1080, 200, 21, 0, 1043, 200, 2, 2, 42, 600}, Mosaic::None, 1},
        // The NVX59 3x3 strip: 200 lines from line 800, two rows per line.
        {{M::Capture, F::NVX59, 3, 0}, 0, {1664, 400, 54, 0, 1610, 400, 1, 1, 54, 1600}, Mosaic::None, 1},
    };
    // clang-format on
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.routine.name());
        const Routine r = fillRoutine(c.routine, 2, c.focusCenterY);
        const SkyReadout s = findSkyReadout(r.record, r.camera->model);
        ASSERT_EQ(s.status, SkyReadoutStatus::Ok) << s.message;
        EXPECT_EQ(fields(s.geometry), c.expected);
        EXPECT_EQ(s.geometry.mosaic, c.mosaic);
        EXPECT_EQ(s.summed, c.summed);
    }
}

TEST(SkyFrame, SameSeedStampAndRecordGiveTheSameBytes) {
    const Routine r = fillRoutine({ExposureMode::Preview, CameraFamily::NVX42, 1, 0}, 800);
    const FrameStamp stamp{5, 1'000'000};
    const auto first = rawFrame(requestFor(r), stamp);
    EXPECT_EQ(rawFrame(requestFor(r), stamp), first);
    EXPECT_NE(rawFrame(requestFor(r, 2), stamp), first);
    // The next frame has other noise but the same sky.
    const auto next = rawFrame(requestFor(r), {6, 1'000'000});
    EXPECT_NE(next, first);
    const cv::Scalar a = cv::mean(decodedFrame(r, first)), b = cv::mean(decodedFrame(r, next));
    EXPECT_NEAR(a[0], b[0], 0.02 * a[0]);
}

TEST(SkyFrame, OverscanHoldsTheBiasAndTheImageAreaShowsStars) {
    const struct {
        CameraFamily family;
        int bin;
    } cases[] = {{CameraFamily::NVX57, 4}, {CameraFamily::NVX42, 4}, {CameraFamily::NVX53, 2},
                 {CameraFamily::NVX37, 4}, {CameraFamily::NVX34, 1}, {CameraFamily::NVX45, 3}};
    for (const auto& c : cases) {
        const Routine r = fillRoutine({ExposureMode::Capture, c.family, c.bin, 0}, 10);
        SCOPED_TRACE(std::string(r.camera->model) + " bin " + std::to_string(c.bin));
        const cv::Mat frame = decodedFrame(r, rawFrame(requestFor(r), {0, 1'000'000}));
        const ModelEntry* model = findModelByName(r.camera->model);
        ASSERT_NE(model, nullptr);
        const Rect16 o = *model->overscan[static_cast<std::size_t>(c.bin - 1)];
        const Rect16 a = *model->area[static_cast<std::size_t>(c.bin - 1)];
        const cv::Rect whole(0, 0, frame.cols, frame.rows);
        const cv::Rect overscan = cv::Rect(o.x, o.y, o.width, o.height) & whole;
        const cv::Rect area = cv::Rect(a.x, a.y, a.width, a.height) & whole;
        ASSERT_FALSE(overscan.empty());
        const double bias = skyFrameBias(r.record);
        cv::Scalar mean, sd;
        cv::meanStdDev(frame(overscan), mean, sd);
        EXPECT_NEAR(mean[0], bias, 3.0);
        EXPECT_LT(sd[0], 25.0);  // read noise only
        double peak = 0;
        cv::minMaxLoc(frame(area), nullptr, &peak);
        EXPECT_GT(cv::mean(frame(area))[0], bias + 10.0);  // sky and dark current
        EXPECT_GT(peak, bias + 2000.0);                    // stars
    }
}

TEST(SkyFrame, DarkFramesShowNoStars) {
    Routine r = fillRoutine({ExposureMode::Capture, CameraFamily::NVX57, 4, 0}, 10);
    const FrameStamp stamp{0, 1'000'000};
    const double bias = skyFrameBias(r.record);
    auto peak = [&](const FrameRequest& request) {
        double p = 0;
        cv::minMaxLoc(decodedFrame(r, rawFrame(request, stamp)), nullptr, &p);
        return p;
    };
    EXPECT_GT(peak(requestFor(r)), bias + 10'000.0);
    EXPECT_LT(peak(requestFor(r, 1, true)), bias + 2'000.0);  // shutter closed
    r.record.DarkFrame = 1;
    EXPECT_LT(peak(requestFor(r)), bias + 2'000.0);
}

TEST(SkyFrame, TheFocusStripFollowsFocusCenterY) {
    // 25 preview rows down is 100 sensor rows for the NVX45: the star seen in
    // row y of the first strip is in row y - 100 of the second. A short
    // exposure keeps the brightest stars below full well.
    const RoutineCase focus{ExposureMode::Focus, CameraFamily::NVX45, 1, 0};
    const Routine upper = fillRoutine(focus, 100, 300), lower = fillRoutine(focus, 100, 325);
    ASSERT_EQ(lower.record.SkipTop, upper.record.SkipTop + 100);
    const FrameStamp stamp{0, 1'000'000};
    const cv::Mat a = decodedFrame(upper, rawFrame(requestFor(upper), stamp));
    const cv::Mat b = decodedFrame(lower, rawFrame(requestFor(lower), stamp));
    const double bias = skyFrameBias(upper.record);
    cv::Point star;
    double peak = 0;
    cv::minMaxLoc(a.rowRange(100, 200), nullptr, &peak, nullptr, &star);
    star.y += 100;
    ASSERT_GT(peak, bias + 200.0);
    EXPECT_GT(b.at<std::uint16_t>(star.y - 100, star.x), bias + 0.5 * (peak - bias));
    EXPECT_LT(a.at<std::uint16_t>(star.y - 100, star.x), bias + 0.2 * (peak - bias));
}

TEST(SkyFrame, AnotherDownloadLengthGetsWhatFitsOrFiller) {
    const Routine r = fillRoutine({ExposureMode::Preview, CameraFamily::NVX57, 1, 0}, 500);
    const FrameRequest request = requestFor(r);
    const FrameStamp stamp{3, 1'000'000};
    const auto full = rawFrame(request, stamp);

    std::vector<std::uint8_t> shorter(full.size() - 1001);
    skyFrameAt(request, stamp, shorter.data(), shorter.size());
    EXPECT_TRUE(std::equal(shorter.begin(), shorter.end(), full.begin()));

    std::vector<std::uint8_t> longer(full.size() + 33);
    skyFrameAt(request, stamp, longer.data(), longer.size());
    EXPECT_TRUE(std::equal(full.begin(), full.end(), longer.begin()));
    const std::size_t k = full.size() / 2;
    const auto level = static_cast<std::uint16_t>(std::lround(skyFrameBias(r.record)));
    EXPECT_EQ((longer[2 * k] << 8) | longer[2 * k + 1], fillerSample(k, level));
    EXPECT_EQ(longer.back(),
              fillerSample(k + 16, level) >> 8);  // an odd length ends on a high byte
}

TEST(SkyFrame, RecordsWithoutARoutineGetTheTestPattern) {
    RegisterBlock odd;
    odd.LineSize = 100;
    odd.VerticalSize = 10;
    const FrameRequest request{odd, kSimCameras[3], 1, 1'000, 20.0, false};
    std::vector<std::uint8_t> sky(2'000), pattern(2'000);
    skyFrameAt(request, {}, sky.data(), sky.size());
    testPatternFrame(request, pattern.data(), pattern.size());
    EXPECT_EQ(sky, pattern);
}

class DefaultFrameSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        setSystemClock(&clock_);
        resetSimulator();
        setConnectedCameras("NVX45S-0");
    }
    void TearDown() override {
        setDefaultFrameSource(nullptr);
        resetSimulator();
        setSystemClock(nullptr);
    }
    // One exposure of the routine's record; the bytes downloaded and the stamp.
    std::vector<std::uint8_t> download(const Routine& r, FrameStamp* stamp) {
        const std::uint32_t total =
            sendRecord("NVX45S-0", toBytes(r.record), r.fill.PatchSize, SendKind::Old);
        beginExposure("NVX45S-0");
        clock_.advance(r.record.ExposureTime);
        *stamp = {skyFramesMade(), skyDriftClockMs()};
        std::vector<std::uint8_t> buffer(total);
        std::atomic<std::uint32_t> position{0};
        sim::download("NVX45S-0", r.fill.PatchSize, total, buffer.data(), &position);
        return buffer;
    }
    VirtualClock clock_{2'000'000};
};

TEST_F(DefaultFrameSourceTest, ADefaultSourceOutlivesResetsAndGivesWayToAChosenOne) {
    const Routine r = fillRoutine({ExposureMode::Preview, CameraFamily::NVX45, 1, 0}, 700);
    ASSERT_EQ(std::string(r.camera->device), "NVX45S-0");
    FrameStamp stamp;
    const auto pattern = download(r, &stamp);
    std::vector<std::uint8_t> expected(pattern.size());
    testPatternFrame(requestFor(r), expected.data(), expected.size());
    EXPECT_EQ(pattern, expected);  // nothing chosen: the test pattern

    setDefaultFrameSource(&skyFrame);
    resetSimulator();
    setConnectedCameras("NVX45S-0");
    const auto sky = download(r, &stamp);
    EXPECT_EQ(skyFramesMade(), stamp.index + 1);
    EXPECT_EQ(sky, rawFrame(requestFor(r), stamp));

    setFrameSource(&testPatternFrame);
    EXPECT_EQ(download(r, &stamp), pattern);
}

}  // namespace
}  // namespace vesto::sim
