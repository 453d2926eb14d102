/*
 * Renders simulated camera frames and checks them by their statistics, such as mean levels, noise,
 * peak heights and star positions, not against stored pictures. Most tests build a geometry with
 * an unlit strip at the left and top, set the exposure conditions and get one 16-bit frame back; a
 * rectangle of it is then averaged or searched for its peak. Expected levels start from a bias of
 * 300 + 4 * offset ADU and convert electrons at 2.5 per ADU for gain 0 or 0.3 for gain 63. Seeds
 * are fixed, so a run can be repeated exactly.
 */
#include "sim/sky_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace vesto::sim {
namespace {

// The width and height include the strip, so geometry(208, 204) leaves a lit area of 200 x 200
// that starts at column 8, row 4. Rectangles in the tests are in frame pixels and must add that
// offset themselves.
FrameGeometry geometry(int w, int h, int bin = 1) {
    FrameGeometry g;
    g.width = w;
    g.height = h;
    g.areaX = 8;  // a bias-only strip at the left and the top, like an overscan
    g.areaY = 4;
    g.areaWidth = w - 8;
    g.areaHeight = h - 4;
    g.bin = bin;
    g.sensorX0 = 1000;
    g.sensorY0 = 1000;
    return g;
}

std::vector<std::uint16_t> render(const SkyRenderer& sky, const FrameGeometry& g,
                                  const ExposureConditions& c) {
    // Rows are packed without padding, which the Mat wrappers in these tests rely on.
    std::vector<std::uint16_t> out(static_cast<std::size_t>(g.width) * g.height);
    sky.render(g, c, out.data());
    return out;
}

// Wraps the frame's own memory without a copy; the const_cast is there because cv::Mat takes a
// mutable pointer, and the pixels are only read. The rectangle must lie inside the frame. The
// spread goes to sd only when the caller passes a pointer.
cv::Scalar meanOf(const std::vector<std::uint16_t>& f, const FrameGeometry& g, cv::Rect r,
                  double* sd = nullptr) {
    const cv::Mat m(g.height, g.width, CV_16U, const_cast<std::uint16_t*>(f.data()));
    cv::Scalar mean, dev;
    cv::meanStdDev(m(r), mean, dev);
    if (sd) *sd = dev[0];
    return mean;
}

TEST(SkyRenderer, SameSeedAndFrameGiveTheSameBytes) {
    const SkyRenderer a(7), b(7), c(8);
    const FrameGeometry g = geometry(300, 200);
    ExposureConditions e;
    e.seconds = 5;
    EXPECT_EQ(render(a, g, e), render(b, g, e));
    EXPECT_NE(render(a, g, e), render(c, g, e));
    // Only the frame index differs, so two exposures of one series must not repeat the same
    // pixels.
    ExposureConditions next = e;
    next.frameIndex = 1;
    EXPECT_NE(render(a, g, e), render(a, g, next));
}

TEST(SkyRenderer, OverscanCarriesBiasAndReadNoiseOnly) {
    const SkyRenderer sky(1);
    const FrameGeometry g = geometry(400, 300);
    ExposureConditions e;
    e.seconds = 60;
    e.offset = 120;
    e.gain = 0;
    const auto f = render(sky, g, e);
    double sd = 0;
    const double bias = 300 + 4 * 120;
    // The rectangle is the left strip below the top one: 8 x 296 = 2368 pixels. With a read noise
    // of 3.2 ADU their mean is uncertain by only about 0.07 ADU, well inside the tolerance of 1.
    EXPECT_NEAR(meanOf(f, g, {0, 4, 8, 296}, &sd)[0], bias, 1.0);
    EXPECT_NEAR(sd, 8.0 / 2.5, 0.4);  // read noise in ADU at gain 0
    // The lit area sits well above the bias: sky, dark current and stars.
    EXPECT_GT(meanOf(f, g, {8, 4, 392, 296})[0], bias + 30);
}

TEST(SkyRenderer, DarkCurrentGrowsWithExposureAndTemperature) {
    const SkyRenderer sky(1);
    const FrameGeometry g = geometry(200, 200);
    auto darkLevel = [&](double seconds, double temperature) {
        ExposureConditions e;
        e.dark = true;
        e.gain = 63;
        e.seconds = seconds;
        e.ccdTemperature = temperature;
        return meanOf(render(sky, g, e), g, {8, 4, 192, 196})[0];
    };
    const double bias = 300 + 4 * 120;
    EXPECT_NEAR(darkLevel(0, 20), bias, 1.0);  // no exposure, no dark current
    const double warm = darkLevel(600, 20) - bias;
    const double cool = darkLevel(600, -10) - bias;
    // 0.5 electrons per second over 600 s are 300 electrons, or 1000 ADU at 0.3 electrons per ADU.
    EXPECT_NEAR(warm, 0.5 * 600 / 0.3, 0.05 * warm);
    // From 20 down to -10 degrees are five halvings, a factor of 32, so about 31 ADU remain. The
    // fixed 5 ADU in the tolerance matters at so low a level.
    EXPECT_NEAR(cool, warm / 32.0, 0.5 * cool + 5.0);  // halves every 6 degrees
    EXPECT_GT(darkLevel(1200, 20) - bias, 1.8 * warm);
}

TEST(SkyRenderer, DarkFramesShowNoStars) {
    const SkyRenderer sky(3);
    const FrameGeometry g = geometry(1000, 800);
    ExposureConditions e;
    e.seconds = 10;
    const auto light = render(sky, g, e);
    e.dark = true;
    const auto dark = render(sky, g, e);
    double lightMax = 0, darkMax = 0;
    cv::minMaxLoc(cv::Mat(g.height, g.width, CV_16U, const_cast<std::uint16_t*>(light.data())),
                  nullptr, &lightMax);
    cv::minMaxLoc(cv::Mat(g.height, g.width, CV_16U, const_cast<std::uint16_t*>(dark.data())),
                  nullptr, &darkMax);
    EXPECT_GT(lightMax, 10000);  // a bright star in ten seconds
    EXPECT_LT(darkMax, 2000);
}

// Both frames have the same number of pixels, so the binned one covers four times the sensor area.
// The bias has to be subtracted before taking the ratio, since it does not grow with binning.
TEST(SkyRenderer, BinningSumsTheChargeOfFourPixels) {
    const SkyRenderer sky(1, SensorFigures{.darkAt20C = 0.0, .hotPixelsPerMillion = 0.0});
    ExposureConditions e;
    e.seconds = 100;
    e.gain = 0;
    // A patch of sky background only (stars are rare enough to move the mean little).
    const FrameGeometry g1 = geometry(208, 204, 1), g2 = geometry(208, 204, 2);
    const double bias = 300 + 4 * 120;
    const double one = meanOf(render(sky, g1, e), g1, {8, 4, 200, 200})[0] - bias;
    const double two = meanOf(render(sky, g2, e), g2, {8, 4, 200, 200})[0] - bias;
    EXPECT_NEAR(two / one, 4.0, 0.6);
}

TEST(SkyRenderer, EachAxisBinsOnItsOwn) {
    const SkyRenderer sky(1, SensorFigures{.darkAt20C = 0.0, .hotPixelsPerMillion = 0.0});
    ExposureConditions e;
    e.seconds = 100;
    e.gain = 0;
    const double bias = 300 + 4 * 120;
    // Leaves bin at 1 and sets only the per-axis factors, so 2 x 1 must double the sky level and 1
    // x 4 must give four times as much.
    auto skyLevel = [&](int binX, int binY) {
        FrameGeometry g = geometry(208, 204);
        g.binX = binX;
        g.binY = binY;
        return meanOf(render(sky, g, e), g, {8, 4, 200, 200})[0] - bias;
    };
    const double one = skyLevel(1, 1);
    EXPECT_NEAR(skyLevel(2, 1) / one, 2.0, 0.4);
    EXPECT_NEAR(skyLevel(1, 4) / one, 4.0, 0.6);

    // A star lands in the frame column and row its sensor position gives.
    e.seconds = 1;
    FrameGeometry fine = geometry(1000, 800);
    FrameGeometry wide = fine;
    wide.binX = 2;
    wide.binY = 1;
    cv::Point a, b;
    const auto f = render(sky, fine, e), w = render(sky, wide, e);
    cv::minMaxLoc(cv::Mat(800, 1000, CV_16U, const_cast<std::uint16_t*>(f.data())), nullptr,
                  nullptr, nullptr, &a);
    // Binned by two, the wide frame sees twice as much sky across. Its first 8 + 496 columns cover
    // the same 992 sensor columns as the fine frame, so both searches find the same brightest
    // star. The crop starts at 0, 0, which keeps b in frame coordinates.
    cv::minMaxLoc(cv::Mat(800, 1000, CV_16U,
                          const_cast<std::uint16_t*>(w.data()))(cv::Rect(0, 0, 8 + 496, 800)),
                  nullptr, nullptr, nullptr, &b);
    // Only the part right of the strip scales: a star at column 508 of the fine frame belongs at 8
    // + 500 / 2 = 258.
    EXPECT_NEAR(b.x, 8 + (a.x - 8) / 2, 1);
    EXPECT_NEAR(b.y, a.y, 1);
}

TEST(SkyRenderer, DefocusWidensTheStars) {
    const SkyRenderer sky(5);
    const FrameGeometry g = geometry(1000, 1000);
    ExposureConditions e;
    e.seconds = 2;
    double sharp = 0, soft = 0;
    const auto a = render(sky, g, e);
    e.defocus = 3.0;
    const auto b = render(sky, g, e);
    cv::minMaxLoc(cv::Mat(1000, 1000, CV_16U, const_cast<std::uint16_t*>(a.data())), nullptr,
                  &sharp);
    cv::minMaxLoc(cv::Mat(1000, 1000, CV_16U, const_cast<std::uint16_t*>(b.data())), nullptr,
                  &soft);
    // Both peaks still contain the bias, which makes the ratio smaller than that of the star light
    // alone.
    EXPECT_GT(sharp, 3.0 * soft);  // the same light spread over about ten times the area
}

// A bright star's light goes on, the same in every direction, until it is a
// small part of the read noise: no edge a stretch could show, round or square.
TEST(SkyRenderer, BrightStarsFadeOutRoundly) {
    // With sky, dark current, hot pixels and seeing jitter at zero, what lies above the bias is
    // star light and noise, and the star width is exactly bestFwhm.
    const SensorFigures figures{.skyElectronsPerSecond = 0.0,
                                .darkAt20C = 0.0,
                                .seeingJitter = 0.0,
                                .hotPixelsPerMillion = 0.0};
    const SkyRenderer sky(4, figures);
    const Star* star = &sky.stars().front();
    for (const Star& s : sky.stars())
        if (s.x > 100 && s.y > 100 && s.x < 8000 && s.y < 8000 && s.flux > star->flux) star = &s;
    ASSERT_GT(star->flux, 1e5);

    constexpr int kHalf = 60, kSize = 2 * kHalf + 1;
    FrameGeometry g;
    g.width = g.height = g.areaWidth = g.areaHeight = kSize;
    // Puts the star in the middle pixel, column and row 60 of 121.
    g.sensorX0 = static_cast<int>(star->x) - kHalf;
    g.sensorY0 = static_cast<int>(star->y) - kHalf;
    ExposureConditions e;
    e.seconds = 100;
    e.gain = 0;
    e.offset = 0;
    const auto frame = render(sky, g, e);

    // The Moffat profile of every star near, sampled at each pixel's centre
    // and left out where it gives less than 2 % of the read noise, in ADU.
    const double beta = figures.moffatBeta;
    // Solves the profile for its width: at r = bestFwhm / 2 the term 1 + r * r / (alpha * alpha)
    // equals 2^(1/beta), and raised to -beta that is one half.
    const double alpha = figures.bestFwhm / (2.0 * std::sqrt(std::pow(2.0, 1.0 / beta) - 1.0));
    // Makes the profile integrate to 1 over the plane, so flux times seconds times its value gives
    // electrons per pixel. This needs beta above 1.
    const double norm = (beta - 1.0) / (std::numbers::pi * alpha * alpha);
    std::vector<const Star*> near;
    // The frame's corners are about 85 pixels from the star; the radius of 180 also takes in
    // neighbours outside the frame whose faint wings reach into it.
    for (const Star& s : sky.stars())
        if (std::hypot(s.x - star->x, s.y - star->y) < 3 * kHalf) near.push_back(&s);
    const auto light = [&](double x, double y) {
        double electrons = 0;
        for (const Star* s : near) {
            const double r = std::hypot(x - s->x, y - s->y);
            const double e1 =
                s->flux * e.seconds * norm * std::pow(1.0 + r * r / (alpha * alpha), -beta);
            // The cut applies to each star by itself, not to the sum of their light.
            if (e1 >= 0.02 * figures.readNoise) electrons += e1;
        }
        return electrons / electronsPerAdu(0);
    };
    const double bias = figures.biasBase;
    // Each ring is two pixels wide, and the outermost ends at radius 46, inside the half width of
    // 60, so no ring is clipped by the frame's edge.
    for (int ring = 8; ring <= 44; ring += 4) {
        double measured = 0, expected = 0;
        int pixels = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const double sx = g.sensorX0 + x + 0.5, sy = g.sensorY0 + y + 0.5;
                const double r = std::hypot(sx - star->x, sy - star->y);
                if (r < ring || r >= ring + 2) continue;
                measured += frame[static_cast<std::size_t>(y) * kSize + x] - bias;
                expected += light(sx, sy);
                ++pixels;
            }
        }
        measured /= pixels;
        expected /= pixels;
        // Three times the read noise (3.2 ADU a pixel) over the ring.
        const double noise = 3 * figures.readNoise / electronsPerAdu(0) / std::sqrt(pixels);
        EXPECT_NEAR(measured, expected, 0.05 * expected + noise)
            << "ring " << ring << " of a star of " << star->flux << " e-/s";
    }
}

// The mosaic phases match OpenCV's Bayer codes the display uses.
TEST(SkyRenderer, MosaicMatchesTheDisplayBayerCodes) {
    // OpenCV names a Bayer code after the second and third pixels of the second row. RGGB has G B
    // G B there, hence BayerBG.
    struct Case {
        Mosaic mosaic;
        int code;
    } cases[] = {{Mosaic::RGGB, cv::COLOR_BayerBG2BGR},
                 {Mosaic::GRBG, cv::COLOR_BayerGB2BGR},
                 {Mosaic::GBRG, cv::COLOR_BayerGR2BGR},
                 {Mosaic::BGGR, cv::COLOR_BayerRG2BGR}};
    const SkyRenderer sky(1,
                          SensorFigures{.skyElectronsPerSecond = 400.0, .hotPixelsPerMillion = 0});
    for (const Case& c : cases) {
        FrameGeometry g = geometry(256, 256);
        // No strip here: unlit bias pixels would be interpolated into the colours.
        g.areaX = g.areaY = 0;
        g.areaWidth = g.areaHeight = 256;
        g.mosaic = c.mosaic;
        ExposureConditions e;
        e.seconds = 100;
        e.gain = 0;
        auto f = render(sky, g, e);
        cv::Mat raw(256, 256, CV_16U, f.data()), bgr;
        cv::cvtColor(raw, bgr, c.code);
        // Leaves out a border of 16 pixels. The channels are in BGR order, so a phase that swaps
        // red and blue fails the second check below.
        const cv::Scalar m = cv::mean(bgr(cv::Rect(16, 16, 224, 224)));
        // Green filters pass most of the sky light, blue the least.
        EXPECT_GT(m[1], m[2]) << static_cast<int>(c.mosaic);
        EXPECT_GT(m[2], m[0]) << static_cast<int>(c.mosaic);
    }
}

}  // namespace
}  // namespace vesto::sim
