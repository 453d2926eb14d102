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
// A star's light is drawn out, in a circle, to where a frame pixel would get
// less than this share of the read noise over the exposure: far below what
// a stretch can show, so no star ends in a visible edge.
constexpr double kLeastLightOfReadNoise = 0.02;
// A sensor without read noise still ends its stars at this noise's share.
constexpr double kLeastReadNoise = 1.0;  // electrons
// However long the exposure, no star is drawn wider than this (sensor pixels).
constexpr double kLongestReach = 256.0;

// Unit normal deviates at the centres of 65536 equal-probability slices, so
// one 16-bit random number gives one normal deviate.
class NormalTable {
public:
    NormalTable() {
        for (int i = 0; i < kSize; ++i) {
            const double p = (i + 0.5) / kSize;
            // The lower half, mirrored: a rational first guess within 5e-4
            // (Abramowitz and Stegun 26.2.23), then Newton's method on the
            // error function, which converges from that close in the tails too.
            const double q = std::min(p, 1.0 - p);
            const double t = std::sqrt(-2.0 * std::log(q));
            double x = -(t - (2.515517 + 0.802853 * t + 0.010328 * t * t) /
                                 (1.0 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t));
            for (int k = 0; k < 4; ++k) {
                const double cdf = 0.5 * std::erfc(-x / std::numbers::sqrt2);
                const double pdf = std::exp(-0.5 * x * x) / std::sqrt(2.0 * std::numbers::pi);
                x -= (cdf - q) / pdf;
            }
            values_[static_cast<std::size_t>(i)] = static_cast<float>(p < 0.5 ? x : -x);
        }
    }
    float operator[](std::uint32_t i) const { return values_[i & 0xFFFFu]; }
    const float* data() const { return values_.data(); }  // kSize values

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

// What one row's samples are made of.
struct RowLevels {
    float even, odd;  // sky and dark electrons under even and odd columns
    float seconds, fullWell, readNoise, aduPerElectron, bias;
};

// By value, unlike std::clamp: the pixel loops keep everything in registers
// (with the sanitizers too, which give every referenced temporary a stack slot).
inline float clampValue(float v, float lo, float hi) {
    return v < lo ? lo : (hi < v ? hi : v);
}
inline int fourOrLess(int n) {
    return n < 4 ? n : 4;
}

inline std::uint16_t toAdu(float electrons, float readDeviate, float readNoise, float gain,
                           float bias) {
    const float v = bias + (electrons + readNoise * readDeviate) * gain;
    return static_cast<std::uint16_t>(clampValue(v, 0.0f, 65535.0f));
}

// One row from its star light (electrons per second): photon noise in the
// lit columns [litFirst, litEnd), read noise everywhere. Each random number
// gives the deviates of four pixels, so the arithmetic of one pixel does not
// wait for the last. Plain loops over local values: nothing here needs an
// address, which keeps the sanitizer builds fast too.
void renderRow(const RowLevels& levels, std::uint64_t seed, const float* starLight, int litFirst,
               int litEnd, int w, std::uint16_t* row) {
    const float even = levels.even, odd = levels.odd, seconds = levels.seconds;
    const float fullWell = levels.fullWell, readNoise = levels.readNoise;
    const float gain = levels.aduPerElectron, bias = levels.bias;
    const float* table = normals().data();
    Rng rng(seed);
    auto deviate = [table](std::uint64_t z, int i) { return table[(z >> (16 * i)) & 0xFFFFu]; };
    for (int x = 0; x < litFirst; x += 4) {
        const std::uint64_t read = rng.next();
        for (int i = 0; i < fourOrLess(litFirst - x); ++i)
            row[x + i] = toAdu(0.0f, deviate(read, i), readNoise, gain, bias);
    }
    for (int x = litFirst; x < litEnd; x += 4) {
        const std::uint64_t shot = rng.next(), read = rng.next();
        for (int i = 0; i < fourOrLess(litEnd - x); ++i) {
            const float mean = (((x + i) & 1) != 0 ? odd : even) + starLight[x + i] * seconds;
            const float e = mean + std::sqrt(mean) * deviate(shot, i);
            row[x + i] =
                toAdu(clampValue(e, 0.0f, fullWell), deviate(read, i), readNoise, gain, bias);
        }
    }
    for (int x = litEnd; x < w; x += 4) {
        const std::uint64_t read = rng.next();
        for (int i = 0; i < fourOrLess(w - x); ++i)
            row[x + i] = toAdu(0.0f, deviate(read, i), readNoise, gain, bias);
    }
}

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
    // Drawn top to bottom, neighbouring stars share the rows in the cache.
    std::stable_sort(stars_.begin(), stars_.end(),
                     [](const Star& a, const Star& b) { return a.y < b.y; });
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
    const int bx = g.binX > 0 ? g.binX : std::max(1, g.bin);
    const int by = g.binY > 0 ? g.binY : std::max(1, g.bin);
    const double t = std::max(0.0, c.seconds);
    const double ePerAdu = electronsPerAdu(c.gain);
    const double bias = figures_.biasBase + figures_.biasPerOffsetStep * c.offset;
    const double readNoise =
        figures_.readNoise * (c.highSpeed ? figures_.highSpeedNoiseFactor : 1.0);
    const double darkRate =
        figures_.darkAt20C * std::pow(2.0, (c.ccdTemperature - 20.0) / figures_.darkHalvingDegrees);
    const double binArea = static_cast<double>(bx) * by;
    const double fullWell = figures_.fullWell * binArea;

    // Clip the light-sensitive rectangle to the frame.
    const int ax0 = std::clamp(g.areaX, 0, w), ay0 = std::clamp(g.areaY, 0, h);
    const int ax1 = std::clamp(g.areaX + g.areaWidth, 0, w);
    const int ay1 = std::clamp(g.areaY + g.areaHeight, 0, h);

    // Electrons per second that stars and hot pixels add to each frame pixel.
    // Scratch for the star light, kept per thread so frames reuse its pages.
    thread_local std::vector<float> extra;
    extra.assign(static_cast<std::size_t>(w) * h, 0.0f);
    auto toFrameX = [&](double sx) { return ax0 + (sx - g.sensorX0) / bx; };
    auto toFrameY = [&](double sy) { return ay0 + (sy - g.sensorY0) / by; };

    if (!c.dark && ax1 > ax0 && ay1 > ay0) {
        Rng seeing(mix(mix(seed_, c.frameIndex), 0x5345454E47ULL));
        const double jx = seeing.normal() * figures_.seeingJitter;
        const double jy = seeing.normal() * figures_.seeingJitter;
        const double fwhm = figures_.bestFwhm * std::sqrt(1.0 + c.defocus * c.defocus);
        const double beta = figures_.moffatBeta;
        const double alpha = fwhm / (2.0 * std::sqrt(std::pow(2.0, 1.0 / beta) - 1.0));
        const double norm = (beta - 1.0) / (std::numbers::pi * alpha * alpha);
        // The light a sensor pixel may get before it is drawn: a frame pixel
        // sums binX x binY of them under one read noise.
        const double leastLight =
            kLeastLightOfReadNoise * std::max(readNoise, kLeastReadNoise) / binArea;
        // The Moffat profile (1 + q)^-beta over q = r^2 / alpha^2 is drawn
        // while it gives leastLight: out to (1 + q)^beta = flux * norm * t /
        // leastLight. Tabulated as far as the brightest star reaches.
        const auto reachOf = [&](double flux) {
            return std::pow(flux * norm * t / leastLight, 1.0 / beta) - 1.0;
        };
        constexpr double kSteps = 64.0;
        const double qMax = std::clamp(reachOf(kBrightestFlux), 0.0,
                                       kLongestReach * kLongestReach / (alpha * alpha));
        // Two entries past the end for the interpolation, one for rounding.
        std::vector<float> profile(static_cast<std::size_t>(qMax * kSteps) + 3);
        for (std::size_t i = 0; i < profile.size(); ++i)
            profile[i] = static_cast<float>(norm * std::pow(1.0 + i / kSteps, -beta));
        const double qScale = kSteps / (alpha * alpha);
        const float* prof = profile.data();
        const double reach = alpha * std::sqrt(qMax) / std::min(bx, by) + 1.0;
        for (const Star& s : stars_) {
            const double sx = s.x + jx, sy = s.y + jy;
            const double fx = toFrameX(sx), fy = toFrameY(sy);
            if (fx < ax0 - reach || fx >= ax1 + reach || fy < ay0 - reach || fy >= ay1 + reach)
                continue;
            // This star's circle (the filter weights never exceed the flux).
            const double reachQ = std::min(reachOf(s.flux), qMax);
            if (reachQ <= 0.0) continue;
            const double reach2 = alpha * alpha * reachQ;
            // Light per filter colour; a bare sensor takes it all.
            const bool colour = g.mosaic != Mosaic::None;
            const float red = colour ? s.flux * static_cast<float>(kChannelGain[0]) * s.r : s.flux;
            const float green =
                colour ? s.flux * static_cast<float>(kChannelGain[1]) * s.g : s.flux;
            const float blue = colour ? s.flux * static_cast<float>(kChannelGain[2]) * s.b : s.flux;
            // Pixels whose centres lie inside the circle, row by row.
            const double radius = std::sqrt(reach2);
            const int pyFirst =
                std::max(static_cast<int>(std::ceil(sy - radius - 0.5)), g.sensorY0);
            const int pyLast = static_cast<int>(std::floor(sy + radius - 0.5));
            for (int py = pyFirst; py <= pyLast; ++py) {
                const int frameY = ay0 + (py - g.sensorY0) / by;
                if (frameY >= ay1) break;
                const double dy = py + 0.5 - sy;
                const double half = std::sqrt(std::max(0.0, reach2 - dy * dy));
                const int pxFirst =
                    std::max(static_cast<int>(std::ceil(sx - half - 0.5)), g.sensorX0);
                const int pxLast = static_cast<int>(std::floor(sx + half - 0.5));
                int frameX = ax0 + (pxFirst - g.sensorX0) / bx;
                if (pxFirst > pxLast || frameX >= ax1) continue;
                float* row = extra.data() + static_cast<std::size_t>(frameY) * w;
                const auto lightAt = [&](int x) {
                    const int ch = colour ? channelAt(g.mosaic, x, frameY) : 1;
                    return ch == 0 ? red : ch == 1 ? green : blue;
                };
                if (bx == 1) {
                    // One sensor column per frame column (most frames): the
                    // profile goes straight into the row, in single precision,
                    // with the light of the filters of even and odd columns.
                    const int count = std::min(pxLast - pxFirst + 1, ax1 - frameX);
                    const float even = lightAt(frameX), odd = lightAt(frameX + 1);
                    const auto qy = static_cast<float>(dy * dy * qScale);
                    const auto qx = static_cast<float>(qScale);
                    auto dx = static_cast<float>(pxFirst + 0.5 - sx);
                    float* out = row + frameX;
                    for (int k = 0; k < count; ++k, dx += 1.0f) {
                        const float q = dx * dx * qx + qy;
                        const auto i = static_cast<std::size_t>(q);
                        const float frac = q - static_cast<float>(i);
                        out[k] +=
                            (prof[i] + (prof[i + 1] - prof[i]) * frac) * ((k & 1) ? odd : even);
                    }
                    continue;
                }
                // The sensor columns of one frame column are added up before
                // the frame pixel gets them (no division per pixel either).
                int left = bx - (pxFirst - g.sensorX0) % bx;  // sensor columns left in frameX
                float sum = 0.0f;
                for (int px = pxFirst; px <= pxLast; ++px) {
                    const double dx = px + 0.5 - sx;
                    const double q = (dx * dx + dy * dy) * qScale;
                    const auto i = static_cast<std::size_t>(q);
                    const float frac = static_cast<float>(q - static_cast<double>(i));
                    sum += prof[i] + (prof[i + 1] - prof[i]) * frac;
                    if (--left == 0 || px == pxLast) {
                        row[frameX] += sum * lightAt(frameX);
                        sum = 0.0f;
                        left = bx;
                        if (++frameX >= ax1) break;
                    }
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
    const std::uint64_t frameSeed = mix(seed_, c.frameIndex);
    const Mosaic mosaic = g.mosaic;
    auto pixels = [=](int yFirst, int yEnd) {
        for (int y = yFirst; y < yEnd; ++y) {
            const bool rowLit = y >= ay0 && y < ay1;
            // The sky level of the filters under even and odd columns of this row.
            const RowLevels levels{base[mosaic != Mosaic::None ? channelAt(mosaic, 0, y) : 1],
                                   base[mosaic != Mosaic::None ? channelAt(mosaic, 1, y) : 1],
                                   ft,
                                   fullWellF,
                                   readNoiseF,
                                   aduPerElectron,
                                   biasF};
            renderRow(levels, mix(frameSeed, static_cast<std::uint64_t>(y) + 1),
                      starLight + static_cast<std::size_t>(y) * w, rowLit ? ax0 : w,
                      rowLit ? ax1 : w, w, out + static_cast<std::size_t>(y) * w);
        }
    };
    std::thread helper(pixels, h / 2, h);
    pixels(0, h / 2);
    helper.join();
}

}  // namespace vesto::sim
