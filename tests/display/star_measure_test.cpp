// Star measurements on 16-bit frames: the half-flux diameter of analytic
// Gaussian and Moffat stars against their exact values, the search for the
// star nearest a point, the figures vesto-cli prints, and the refusal of a
// frame that does not fit its buffer.
#include "display/star_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "display/focus_measure.h"
#include "display/focus_trend.h"

namespace vesto {
namespace {

constexpr double kPi = std::numbers::pi;

// A synthetic 16-bit frame, stored row by row, that starts as an even sky. The tests add stars and
// noise to it and hand it over as bytes.
struct Frame {
    int width, height;
    std::vector<std::uint16_t> samples;
    // The width is widened before the multiplication, so the product is not formed as an int.
    Frame(int w, int h, double sky) : width(w), height(h), samples(std::size_t(w) * h) {
        for (auto& s : samples) s = static_cast<std::uint16_t>(sky);
    }
    // A view and not a copy: it shows later changes to the samples and is valid only while the
    // frame lives.
    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(samples.data()), samples.size() * 2};
    }
    std::uint16_t& at(int x, int y) { return samples[std::size_t(y) * width + x]; }
};

// A round star's profile: light per unit area at distance r, for a total of 1.
struct Profile {
    enum Kind { Gaussian, Moffat } kind;
    double fwhm;
    // Must be above 1 for a Moffat star, because the formulas below use beta - 1 as a factor and
    // as a divisor.
    double beta = 0;  // Moffat only

    // A Gaussian falls to half its height at r = sigma sqrt(2 ln 2), and the full width is twice
    // that. FWHM 3 gives a sigma of about 1.274.
    double sigma() const { return fwhm / (2 * std::sqrt(2 * std::log(2.0))); }
    // Solves (1 + r^2 / alpha^2)^-beta = 1/2 for r = fwhm / 2. FWHM 4 with beta 3 gives an alpha
    // of about 3.923.
    double alpha() const { return fwhm / (2 * std::sqrt(std::pow(2.0, 1 / beta) - 1)); }
    double at(double r) const {
        if (kind == Gaussian) {
            const double s = sigma();
            return std::exp(-r * r / (2 * s * s)) / (2 * kPi * s * s);
        }
        const double a = alpha();
        return (beta - 1) / (kPi * a * a) * std::pow(1 + r * r / (a * a), -beta);
    }
    // The exact diameter of the circle holding half the light.
    double hfd() const {
        // For a Gaussian the circle at half height also holds half the light, so both diameters
        // are equal.
        if (kind == Gaussian) return fwhm;  // 2 sigma sqrt(2 ln 2)
        // The share of light outside r is (1 + r^2 / alpha^2)^(1 - beta), set to one half here.
        // FWHM 4 with beta 3 gives about 5.05, well above the FWHM because of the wide wings.
        return 2 * alpha() * std::sqrt(std::pow(2.0, 1 / (beta - 1)) - 1);
    }
};

// Adds a star of `flux` counts, each pixel getting the light that falls on it
// (integrated over 10 x 10 points of its area).
void addStar(Frame& f, double cx, double cy, double flux, const Profile& p) {
    constexpr int kPoints = 10;
    // Light beyond this distance is dropped. For FWHM 3 the reach is 34 pixels, and the loops cut
    // it at the frame's edges.
    const int reach = static_cast<int>(8 * p.fwhm) + 10;
    for (int y = std::max(0, int(cy) - reach); y < std::min(f.height, int(cy) + reach); ++y)
        for (int x = std::max(0, int(cx) - reach); x < std::min(f.width, int(cx) + reach); ++x) {
            double light = 0;
            for (int j = 0; j < kPoints; ++j)
                for (int i = 0; i < kPoints; ++i) {
                    // Whole coordinates are pixel centres: pixel x covers x - 0.5 to x + 0.5, and
                    // its points run from x - 0.45 to x + 0.45.
                    const double dx = x - 0.5 + (i + 0.5) / kPoints - cx;
                    const double dy = y - 0.5 + (j + 0.5) / kPoints - cy;
                    light += p.at(std::hypot(dx, dy));
                }
            // A pixel has area 1, so the mean over its points is the light it receives. The star
            // is added to what is there, so stars may overlap.
            const double v = f.at(x, y) + flux * light / (kPoints * kPoints);
            // Limited to 65535 before the conversion, as a saturated pixel would otherwise wrap to
            // a dark one.
            f.at(x, y) = static_cast<std::uint16_t>(std::lround(std::min(v, 65535.0)));
        }
}

// Deterministic noise of about `sigma` counts (sum of uniform deviates).
void addNoise(Frame& f, double sigma) {
    // A fixed start gives the same noise on every run, so the tolerances cannot fail by chance.
    std::uint32_t state = 2024;
    for (auto& s : f.samples) {
        double sum = 0;
        for (int k = 0; k < 12; ++k) {
            state = state * 1664525u + 1013904223u;
            sum += (state >> 8) / double(1u << 24);
        }
        // Twelve uniform deviates have mean 6 and variance 1, so sum - 6 is close to a unit normal
        // deviate and never below -6. The sky must therefore exceed 6 sigma, or the result could
        // turn negative: sigma 15 takes at most 90 counts away.
        s = static_cast<std::uint16_t>(std::lround(s + sigma * (sum - 6)));
    }
}

TEST(StarHfd, AnalyticStarsWithin2Percent) {
    const Profile cases[] = {
        {Profile::Gaussian, 3.0},    {Profile::Gaussian, 5.0},    {Profile::Gaussian, 8.0},
        {Profile::Moffat, 4.0, 3.0}, {Profile::Moffat, 7.0, 3.0}, {Profile::Moffat, 5.0, 4.765},
        {Profile::Moffat, 2.6, 3.0},  // the simulated sensor's best focus
    };
    for (const Profile& p : cases) {
        Frame f(200, 200, 1000);
        addStar(f, 100.3, 99.6, 400'000, p);
        // The search square covers 80 to 119 both ways. The position that comes back counts from
        // the frame's corner, not from the square's.
        const StarHfd m = measureStarHfd(f.bytes(), f.width, f.height, {80, 80, 40, 40});
        ASSERT_EQ(m.status, StarMeasureStatus::Measured) << m.message;
        // Compared as a ratio, so one tolerance suits narrow and wide stars.
        EXPECT_NEAR(m.hfd / p.hfd(), 1.0, 0.02)
            << (p.kind == Profile::Gaussian ? "Gaussian" : "Moffat") << " FWHM " << p.fwhm << ": "
            << m.hfd << " against " << p.hfd();
        EXPECT_NEAR(m.x, 100.3, 0.05);
        EXPECT_NEAR(m.y, 99.6, 0.05);
        EXPECT_NEAR(m.background, 1000, 1);
        EXPECT_NEAR(m.flux / 400'000, 1.0, 0.03);
        EXPECT_GE(m.aperture, 3 * p.hfd() - 1);
    }
}

TEST(StarHfd, NoiseMovesItLittle) {
    const Profile p{Profile::Moffat, 4.0, 3.0};
    Frame f(200, 200, 1000);
    addStar(f, 100.5, 100.5, 300'000, p);
    addNoise(f, 15);
    const StarHfd m = measureStarHfd(f.bytes(), f.width, f.height, {80, 80, 40, 40});
    ASSERT_EQ(m.status, StarMeasureStatus::Measured);
    EXPECT_NEAR(m.hfd / p.hfd(), 1.0, 0.04) << m.hfd;
    EXPECT_NEAR(m.x, 100.5, 0.1);
}

TEST(StarHfd, RefusesWhatItCannotRead) {
    Frame f(64, 48, 500);
    addStar(f, 30, 20, 100'000, {Profile::Gaussian, 3.0});
    const auto bytes = f.bytes();

    // One byte short of the frame: nothing is read.
    const StarHfd shortBuffer =
        measureStarHfd(bytes.first(bytes.size() - 1), 64, 48, {10, 0, 40, 40});
    EXPECT_EQ(shortBuffer.status, StarMeasureStatus::FrameDoesNotFit);
    // 64 x 48 samples of two bytes make 6144, the figure the message has to name.
    EXPECT_NE(shortBuffer.message.find("6144 bytes"), std::string::npos) << shortBuffer.message;
    // One more row needs 6272 bytes, which the full buffer does not hold.
    EXPECT_EQ(measureStarHfd(bytes, 64, 49, {10, 0, 40, 40}).status,
              StarMeasureStatus::FrameDoesNotFit);
    EXPECT_EQ(measureStarHfd(bytes, 64, 48, {100, 100, 40, 40}).status,
              StarMeasureStatus::OutsideFrame);
    EXPECT_EQ(measureStarHfd(bytes, 0, 48, {0, 0, 40, 40}).status, StarMeasureStatus::OutsideFrame);
    EXPECT_EQ(starFrameRequiredBytes(64, 48), 6144u);
    // A negative side must give 0 and not wrap to a huge unsigned size.
    EXPECT_EQ(starFrameRequiredBytes(-1, 48), 0u);

    const Frame flat(64, 48, 700);
    EXPECT_EQ(measureStarHfd(flat.bytes(), 64, 48, {10, 0, 40, 40}).status,
              StarMeasureStatus::NoStar);
    // The search square clipped at the frame's corner still finds the star.
    EXPECT_EQ(measureStarHfd(bytes, 64, 48, {20, -10, 40, 40}).status, StarMeasureStatus::Measured);
}

TEST(FindStarNear, NearestStarAndTheBrighterOfTwoAsNear) {
    Frame f(120, 100, 1000);
    addNoise(f, 5);
    addStar(f, 50, 50, 60'000, {Profile::Gaussian, 3.0});
    addStar(f, 70, 50, 90'000, {Profile::Gaussian, 3.0});
    struct Case {
        cv::Point point;
        cv::Point star;
    };
    // From (58, 50) the stars are 8 and 12 pixels away, so the fainter one wins by distance. From
    // (60, 50) both are 10 away, and the brighter one at x = 70 is taken.
    const Case cases[] = {{{58, 50}, {50, 50}}, {{65, 52}, {70, 50}}, {{60, 50}, {70, 50}}};
    for (const Case& c : cases) {
        const StarSearch s = findStarNear(f.bytes(), f.width, f.height, c.point, 20);
        ASSERT_EQ(s.status, StarMeasureStatus::Measured) << c.point;
        EXPECT_EQ(s.peak, c.star) << c.point;
        EXPECT_NEAR(s.background, 1000, 2);
        EXPECT_NEAR(s.noise, 5, 1.5);
    }
    // Both stars are far outside this circle, so the noise alone must not pass for a star.
    const StarSearch none = findStarNear(f.bytes(), f.width, f.height, {10, 10}, 10);
    EXPECT_EQ(none.status, StarMeasureStatus::NoStar);
    EXPECT_EQ(none.message, "no star within 10 pixels of 10,10");
    EXPECT_EQ(findStarNear(f.bytes().first(100), f.width, f.height, {50, 50}, 10).status,
              StarMeasureStatus::FrameDoesNotFit);
}

TEST(FocusMeasure, AssistantFwhmAndHfdOfOneStar) {
    Frame f(300, 200, 900);
    addNoise(f, 4);
    const Profile p{Profile::Gaussian, 4.0};
    addStar(f, 151.4, 98.8, 500'000, p);
    const FocusStarReport r = measureFocusStar(f.bytes(), f.width, f.height, {145, 95}, 20, false);
    ASSERT_EQ(r.status, StarMeasureStatus::Measured) << r.message;
    EXPECT_NEAR(r.x, 151.4, 0.1);
    EXPECT_NEAR(r.y, 98.8, 0.1);
    ASSERT_TRUE(r.hfd);
    // The star is Gaussian, so its half-flux diameter equals its FWHM of 4.
    EXPECT_NEAR(*r.hfd, 4.0, 0.1);
    // Whole magnified pixels, the edge pixels counted: a little wider.
    ASSERT_TRUE(r.fwhm);
    EXPECT_GE(*r.fwhm, 3.8);
    EXPECT_LE(*r.fwhm, 4.6);
    EXPECT_NEAR(r.background, 900, 2);
    // The profile peaks at about 27,600 counts. The star sits off the pixel centre and a pixel
    // averages over its area, so only 80 percent of that is required.
    EXPECT_GT(r.peak, 900 + 500'000 * p.at(0) * 0.8);
    // The width comes in fifths of a pixel.
    EXPECT_NEAR(*r.fwhm * 5, std::round(*r.fwhm * 5), 1e-9);
}

TEST(FocusMeasure, LinePrintsEveryFigure) {
    FocusStarReport r;
    r.status = StarMeasureStatus::Measured;
    r.x = 1234.56;
    r.y = 98.04;
    r.fwhm = 2.6;
    r.hfd = 3.125;
    r.peak = 23456;
    r.background = 812.5;
    // 3.125 is exact in binary and lies halfway between two printed values; it goes to the even
    // digit, 3.12.
    EXPECT_EQ(focusStarLine(r), "x=1234.6 y=98.0 fwhm=2.6 hfd=3.12 peak=23456 background=812.5");
    r.fwhm.reset();
    r.hfd.reset();
    EXPECT_EQ(focusStarLine(r), "x=1234.6 y=98.0 fwhm=- hfd=- peak=23456 background=812.5");
}

TEST(FocusTrend, RunningMeanOfFiveAndTheBestSinceTheReset) {
    FocusSeries s;
    EXPECT_EQ(focusFigureText("HFD", std::nullopt, 2), "HFD -");
    EXPECT_EQ(focusFigureText("HFD", 3.456, 2), "HFD 3.46 px");
    EXPECT_EQ(focusTrendText(s, 2), "");
    for (double v : {4.0, 3.0, 5.0, 2.0, 6.0}) s.add(v);
    EXPECT_DOUBLE_EQ(*s.mean(), 4.0);
    EXPECT_DOUBLE_EQ(*s.best(), 2.0);
    // The mean is now (3 + 5 + 2 + 6 + 9) / 5 = 5.
    s.add(9.0);  // the 4.0 leaves the mean
    EXPECT_DOUBLE_EQ(*s.mean(), 5.0);
    s.add(std::nullopt);  // a frame without a star keeps mean and best
    EXPECT_FALSE(s.last());
    EXPECT_DOUBLE_EQ(*s.mean(), 5.0);
    // The empty frame is not counted and takes no place among the five, so the next figure pushes
    // out the 3.0.
    EXPECT_EQ(s.count(), 6u);
    s.add(3.456);
    EXPECT_DOUBLE_EQ(*s.last(), 3.456);
    // 5, 2, 6, 9 and 3.456
    EXPECT_EQ(focusTrendText(s, 1), "mean 5.1  best 2.0");
    EXPECT_EQ(focusTrendText(s, 2), "mean 5.09  best 2.00");
    // Clears the best as well, which otherwise outlives the five figures of the mean.
    s.reset();
    EXPECT_FALSE(s.best());
    EXPECT_FALSE(s.mean());
    EXPECT_EQ(s.count(), 0u);
}

}  // namespace
}  // namespace vesto
