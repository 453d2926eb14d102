#pragma once
// The simulated sensor's picture: a deterministic star field seen through a
// Moffat point-spread function, sky background, dark current that grows with
// exposure and temperature, photon and read noise, gain and bias, binning,
// an optional Bayer mosaic, and bias-only overscan outside the image area.
// The output is a decoded frame: 16-bit samples row after row.
#include <cstdint>
#include <vector>

namespace vesto::sim {

struct Star {
    float x, y;     // sensor pixels (1x1)
    float flux;     // electrons per second, all channels
    float r, g, b;  // colour weights, mean 1
};

// Figures of a plausible cooled CCD; one set for every model, tunable.
struct SensorFigures {
    double skyElectronsPerSecond = 2.0;  // background per 1x1 pixel
    double darkAt20C = 0.5;              // electrons per second per pixel at +20 C
    double darkHalvingDegrees = 6.0;     // dark current halves every 6 C of cooling
    double readNoise = 8.0;              // electrons rms at normal speed
    double highSpeedNoiseFactor = 1.5;
    double fullWell = 45000.0;  // electrons per 1x1 pixel
    double bestFwhm = 2.6;      // sensor pixels at best focus
    double moffatBeta = 3.0;
    double seeingJitter = 0.35;        // rms wander of the image between frames, pixels
    double hotPixelsPerMillion = 3.0;  // with 100x the dark current
    double biasBase = 300.0;           // ADU at offset 0
    double biasPerOffsetStep = 4.0;    // ADU per offset step
};

// Conversion gain for a gain position 0..63: 2.5 e-/ADU at 0 down to 0.3 at 63.
double electronsPerAdu(int gain);

enum class Mosaic : std::uint8_t { None, RGGB, GRBG, GBRG, BGGR };

// Where a frame's pixels sit on the sensor.
struct FrameGeometry {
    int width = 0, height = 0;  // decoded frame
    int areaX = 0, areaY = 0;   // light-sensitive rectangle inside the frame
    int areaWidth = 0, areaHeight = 0;
    int bin = 1;  // sensor pixels per frame pixel, each axis
    // Read-outs that bin the two axes differently set these (0: bin).
    int binX = 0, binY = 0;
    int sensorX0 = 0, sensorY0 = 0;  // sensor pixel under the area's top-left corner
    Mosaic mosaic = Mosaic::None;    // colour filter phase relative to the frame origin
};

struct ExposureConditions {
    double seconds = 1.0;
    double ccdTemperature = 20.0;
    int gain = 50;
    int offset = 120;
    bool highSpeed = false;
    bool dark = false;             // shutter closed: no sky
    double defocus = 0.0;          // 0 at best focus; widens the stars
    std::uint64_t frameIndex = 0;  // varies noise and seeing between frames
};

class SkyRenderer {
public:
    // The star field and hot pixels are fixed by the seed.
    explicit SkyRenderer(std::uint32_t seed, SensorFigures figures = {});

    void render(const FrameGeometry& geometry, const ExposureConditions& conditions,
                std::uint16_t* out) const;

    const std::vector<Star>& stars() const { return stars_; }
    const SensorFigures& figures() const { return figures_; }

    // The slow focus drift the mount and the weather give, as a function of time.
    static double focusDrift(std::uint64_t milliseconds);

private:
    std::uint32_t seed_;
    SensorFigures figures_;
    std::vector<Star> stars_;
    std::vector<std::uint32_t> hotPixels_;  // packed sensor positions y * 65536 + x
};

}  // namespace vesto::sim
