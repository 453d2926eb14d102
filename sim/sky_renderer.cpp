#include "sim/sky_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <thread>

namespace vesto::sim {
namespace {

// The sky the simulated cameras look at, in sensor pixels. Large enough for
// the biggest sensor, so every model sees the same stars.
constexpr int kSkySize = 8192;
constexpr double kStarsPerPixel = 1.0 / 2500.0;
constexpr double kFaintestFlux = 150.0;  // electrons per second
constexpr double kBrightestFlux = 4.0e5;
constexpr double kFluxSlope = 0.9;  // number of stars grows towards the faint end

// Unit normal deviates at the centres of 65536 equal-probability slices, so
// one 16-bit random number gives one normal deviate.
class NormalTable {
public:
    NormalTable() {
        for (int i = 0; i < kSize; ++i) {
            const double p = (i + 0.5) / kSize;
            // Newton's method on the error function, from a logistic first guess.
            double x = std::log(p / (1.0 - p)) * 0.6;
            for (int k = 0; k < 30; ++k) {
                const double cdf = 0.5 * std::erfc(-x / std::numbers::sqrt2);
                const double pdf = std::exp(-0.5 * x * x) / std::sqrt(2.0 * std::numbers::pi);
                x -= (cdf - p) / pdf;
            }
            values_[static_cast<std::size_t>(i)] = static_cast<float>(x);
        }
    }
    float operator[](std::uint32_t i) const { return values_[i & 0xFFFFu]; }

private:
    static constexpr int kSize = 65536;
    std::array<float, kSize> values_{};
};

const NormalTable& normals() {
    static const NormalTable table;
    return table;
}

struct Rng {
    std::uint64_t state;
    std::uint64_t bits = 0;
    int spare = 0;  // unused 16-bit pieces left in `bits`
    explicit Rng(std::uint64_t seed) : state(seed ? seed : 0x9E3779B97F4A7C15ULL) {}
    std::uint64_t next() {
        // splitmix64: fast, and good enough for noise.
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    double normal() {
        if (spare == 0) {
            bits = next();
            spare = 4;
        }
        const auto piece = static_cast<std::uint32_t>(bits & 0xFFFFu);
        bits >>= 16;
        --spare;
        return normals()[piece];
    }
};

std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
    Rng r(a * 0x100000001B3ULL ^ (b + 0x632BE59BD9B4E019ULL));
    return r.next();
}

// Which filter covers frame pixel (x, y): 0 red, 1 green, 2 blue.
int channelAt(Mosaic m, int x, int y) {
    const int cell = ((y & 1) << 1) | (x & 1);
    static constexpr int kLayouts[5][4] = {
        {1, 1, 1, 1}, {0, 1, 1, 2}, {1, 0, 2, 1}, {1, 2, 0, 1}, {2, 1, 1, 0}};
    return kLayouts[static_cast<int>(m)][cell];
}

// Relative sensitivity of the red, green and blue filters.
constexpr double kChannelGain[3] = {0.75, 1.0, 0.65};

}  // namespace

double electronsPerAdu(int gain) {
    const double g = std::clamp(gain, 0, 63) / 63.0;
    return 2.5 * std::pow(0.3 / 2.5, g);
}

double SkyRenderer::focusDrift(std::uint64_t ms) {
    // Focus wanders slowly (temperature of the tube), seconds to minutes.
    const double t = static_cast<double>(ms) / 1000.0;
    return 1.2 * std::sin(2.0 * std::numbers::pi * t / 900.0) +
           0.4 * std::sin(2.0 * std::numbers::pi * t / 170.0);
}

SkyRenderer::SkyRenderer(std::uint32_t seed, SensorFigures figures)
    : seed_(seed), figures_(figures) {
    Rng rng(mix(seed, 0x5354415253ULL));
    const int count = static_cast<int>(kSkySize * static_cast<double>(kSkySize) * kStarsPerPixel);
    stars_.reserve(static_cast<std::size_t>(count));
    const double ratio = kBrightestFlux / kFaintestFlux;
    for (int i = 0; i < count; ++i) {
        Star s;
        s.x = static_cast<float>(rng.uniform() * kSkySize);
        s.y = static_cast<float>(rng.uniform() * kSkySize);
        // A power law between the faintest and the brightest star.
        const double u = rng.uniform();
        s.flux = static_cast<float>(
            kFaintestFlux *
            std::pow(1.0 + u * (std::pow(ratio, -kFluxSlope) - 1.0), -1.0 / kFluxSlope));
        // Colour from blue-white to orange.
        const double c = rng.uniform();
        s.r = static_cast<float>(0.7 + 0.6 * c);
        s.g = 1.0f;
        s.b = static_cast<float>(1.3 - 0.6 * c);
        stars_.push_back(s);
    }
    const double hot =
        kSkySize * static_cast<double>(kSkySize) * figures_.hotPixelsPerMillion / 1e6;
    for (int i = 0; i < static_cast<int>(hot); ++i) {
        const auto x = static_cast<std::uint32_t>(rng.uniform() * kSkySize);
        const auto y = static_cast<std::uint32_t>(rng.uniform() * kSkySize);
        hotPixels_.push_back(y * 65536u + x);
    }
}

void SkyRenderer::render(const FrameGeometry& g, const ExposureConditions& c,
                         std::uint16_t* out) const {
    const int w = g.width, h = g.height;
    if (w <= 0 || h <= 0) return;
    const int bin = std::max(1, g.bin);
    const double t = std::max(0.0, c.seconds);
    const double ePerAdu = electronsPerAdu(c.gain);
    const double bias = figures_.biasBase + figures_.biasPerOffsetStep * c.offset;
    const double readNoise =
        figures_.readNoise * (c.highSpeed ? figures_.highSpeedNoiseFactor : 1.0);
    const double darkRate =
        figures_.darkAt20C * std::pow(2.0, (c.ccdTemperature - 20.0) / figures_.darkHalvingDegrees);
    const double binArea = static_cast<double>(bin) * bin;
    const double fullWell = figures_.fullWell * binArea;

    // Clip the light-sensitive rectangle to the frame.
    const int ax0 = std::clamp(g.areaX, 0, w), ay0 = std::clamp(g.areaY, 0, h);
    const int ax1 = std::clamp(g.areaX + g.areaWidth, 0, w);
    const int ay1 = std::clamp(g.areaY + g.areaHeight, 0, h);

    // Electrons per second that stars and hot pixels add to each frame pixel.
    // Scratch for the star light, kept per thread so frames reuse its pages.
    thread_local std::vector<float> extra;
    extra.assign(static_cast<std::size_t>(w) * h, 0.0f);
    auto toFrameX = [&](double sx) { return ax0 + (sx - g.sensorX0) / bin; };
    auto toFrameY = [&](double sy) { return ay0 + (sy - g.sensorY0) / bin; };

    if (!c.dark && ax1 > ax0 && ay1 > ay0) {
        Rng seeing(mix(mix(seed_, c.frameIndex), 0x5345454E47ULL));
        const double jx = seeing.normal() * figures_.seeingJitter;
        const double jy = seeing.normal() * figures_.seeingJitter;
        const double fwhm = figures_.bestFwhm * std::sqrt(1.0 + c.defocus * c.defocus);
        const double beta = figures_.moffatBeta;
        const double alpha = fwhm / (2.0 * std::sqrt(std::pow(2.0, 1.0 / beta) - 1.0));
        const double norm = (beta - 1.0) / (std::numbers::pi * alpha * alpha);
        const int radius = static_cast<int>(std::ceil(3.0 * fwhm)) + 2;
        // The Moffat profile (1 + q)^-beta tabulated over q = r^2 / alpha^2.
        constexpr double kSteps = 64.0;
        const double qMax = 2.0 * (radius + 1) * (radius + 1) / (alpha * alpha);
        std::vector<float> profile(static_cast<std::size_t>(qMax * kSteps) + 2);
        for (std::size_t i = 0; i < profile.size(); ++i)
            profile[i] = static_cast<float>(norm * std::pow(1.0 + i / kSteps, -beta));
        const double qScale = kSteps / (alpha * alpha);
        const double reach = static_cast<double>(radius) / bin + 1.0;
        for (const Star& s : stars_) {
            const double sx = s.x + jx, sy = s.y + jy;
            const double fx = toFrameX(sx), fy = toFrameY(sy);
            if (fx < ax0 - reach || fx >= ax1 + reach || fy < ay0 - reach || fy >= ay1 + reach)
                continue;
            const int cx = static_cast<int>(std::floor(sx)), cy = static_cast<int>(std::floor(sy));
            const int pyFirst = std::max(cy - radius, g.sensorY0);
            const int pxFirst = std::max(cx - radius, g.sensorX0);
            float weight[3] = {s.flux, s.flux, s.flux};
            if (g.mosaic != Mosaic::None) {
                weight[0] *= static_cast<float>(kChannelGain[0]) * s.r;
                weight[1] *= static_cast<float>(kChannelGain[1]) * s.g;
                weight[2] *= static_cast<float>(kChannelGain[2]) * s.b;
            }
            for (int py = pyFirst; py <= cy + radius; ++py) {
                const int frameY = ay0 + (py - g.sensorY0) / bin;
                if (frameY >= ay1) break;
                const double dy = py + 0.5 - sy;
                float* row = extra.data() + static_cast<std::size_t>(frameY) * w;
                for (int px = pxFirst; px <= cx + radius; ++px) {
                    const int frameX = ax0 + (px - g.sensorX0) / bin;
                    if (frameX >= ax1) break;
                    const double dx = px + 0.5 - sx;
                    const double q = (dx * dx + dy * dy) * qScale;
                    const auto i = static_cast<std::size_t>(q);
                    const float frac = static_cast<float>(q - static_cast<double>(i));
                    const float v = profile[i] + (profile[i + 1] - profile[i]) * frac;
                    const int ch =
                        g.mosaic != Mosaic::None ? channelAt(g.mosaic, frameX, frameY) : 1;
                    row[frameX] += v * weight[ch];
                }
            }
        }
    }
    for (std::uint32_t packed : hotPixels_) {
        const int sx = static_cast<int>(packed & 0xFFFFu), sy = static_cast<int>(packed >> 16);
        if (sx < g.sensorX0 || sy < g.sensorY0) continue;
        const int fx = static_cast<int>(toFrameX(sx)), fy = static_cast<int>(toFrameY(sy));
        if (fx < ax0 || fx >= ax1 || fy < ay0 || fy >= ay1) continue;
        extra[static_cast<std::size_t>(fy) * w + fx] += static_cast<float>(99.0 * darkRate);
    }

    // Photon noise uses the normal approximation of the Poisson distribution
    // throughout: below a few electrons the read noise hides the difference,
    // and it keeps a full frame well inside its download time.
    const double sky = c.dark ? 0.0 : figures_.skyElectronsPerSecond;
    float base[3];
    for (int ch = 0; ch < 3; ++ch) {
        const double filter = g.mosaic != Mosaic::None ? kChannelGain[ch] : 1.0;
        base[ch] = static_cast<float>((sky * filter + darkRate) * binArea * t);
    }
    const auto ft = static_cast<float>(t);
    const auto fullWellF = static_cast<float>(fullWell);
    const auto readNoiseF = static_cast<float>(readNoise);
    const auto aduPerElectron = static_cast<float>(1.0 / ePerAdu);
    const auto biasF = static_cast<float>(bias) + 0.5f;  // + 0.5 rounds on conversion
    // Rows carry their own noise seed, so splitting them between threads
    // gives the same bytes.
    const float* starLight = extra.data();  // thread_local: not seen by the helper thread
    auto pixels = [&](int yFirst, int yEnd) {
        for (int y = yFirst; y < yEnd; ++y) {
            Rng rng(mix(mix(seed_, c.frameIndex), static_cast<std::uint64_t>(y) + 1));
            std::uint16_t* row = out + static_cast<std::size_t>(y) * w;
            const float* add = starLight + static_cast<std::size_t>(y) * w;
            const bool rowLit = y >= ay0 && y < ay1;
            for (int x = 0; x < w; ++x) {
                float electrons = 0.0f;
                if (rowLit && x >= ax0 && x < ax1) {
                    const int ch = g.mosaic != Mosaic::None ? channelAt(g.mosaic, x, y) : 1;
                    const float mean = base[ch] + add[x] * ft;
                    electrons = mean + std::sqrt(mean) * static_cast<float>(rng.normal());
                    electrons = std::clamp(electrons, 0.0f, fullWellF);
                }
                const float adu =
                    biasF +
                    (electrons + readNoiseF * static_cast<float>(rng.normal())) * aduPerElectron;
                row[x] = static_cast<std::uint16_t>(std::clamp(adu, 0.0f, 65535.0f));
            }
        }
    };
    std::thread helper(pixels, h / 2, h);
    pixels(0, h / 2);
    helper.join();
}

}  // namespace vesto::sim
