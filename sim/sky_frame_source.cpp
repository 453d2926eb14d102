/*
 * Turns the register block of a frame request into the raw bytes of a rendered sky. findSkyReadout
 * matches the block's geometry to a routine of the camera model, asks planEncode for the picture
 * size and works out where that picture lies on the sensor. renderPicture then draws it, and
 * skyFrameAt encodes it into the raw layout, falling back to the test pattern when the match or
 * the encoding fails. skyFrame is the entry that stamps frames with a running number and a drift
 * time. Renderers are shared between cameras through a cache keyed by seed.
 */
#include "sim/sky_frame_source.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "app/model_table.h"
#include "platform/clock.h"
#include "sim/raw_encoders.h"

namespace vesto::sim {
namespace {

// Colour sensors and the filter colours at the 1x1 frame's top-left pixel.
struct ColourSensor {
    std::string_view model;
    Mosaic mosaic;
};
constexpr ColourSensor kColourSensors[] = {
    {"NVX31", Mosaic::RGGB},  {"NVX42", Mosaic::RGGB}, {"NVX42PRO", Mosaic::RGGB},
    {"NVX42L", Mosaic::GBRG}, {"NVX53", Mosaic::RGGB}, {"NVX59", Mosaic::RGGB},
    {"NVX68", Mosaic::RGGB},
};

// Light-sensitive areas (1x1) of the models whose table entry has none or
// one of a larger sensor. The NVX66's overscan boxes reach sensor column 89
// (columns 15...29 at 3x3), so its light starts at column 96, with 16 dark
// columns at the right and 12 dark rows at the top and at the bottom. The
// VIS3P has the VIS5P's sensor. The NVX68's overscan box starts at column
// 1040 of its 1048; the NVXW4K reads 64 lines of a 2048-pixel-wide sensor.
struct SensorArea {
    std::string_view model;
    Rect16 area;
};
constexpr SensorArea kFallbackAreas[] = {
    {"NVX66", {96, 12, 4032, 4104}},
    {"VIS3P", {30, 12, 1392, 1038}},
    {"NVX68", {20, 12, 1016, 1008}},
    {"NVXW4K", {20, 0, 2048, 2048}},
};

// The fallback list goes first, so it overrides the model table for the models it names. area[0]
// is the 1x1 entry.
std::optional<Rect16> sensorArea(std::string_view model) {
    for (const SensorArea& a : kFallbackAreas)
        if (a.model == model) return a.area;
    if (const ModelEntry* entry = findModelByName(model)) return entry->area[0];
    return std::nullopt;
}

std::optional<Rect16> captureArea(std::string_view model, int bin) {
    if (bin < 1 || bin > 4) return std::nullopt;
    // For these models the table's area is not used: nullopt makes pictureGeometry work the area
    // out from sensorArea and the binning instead.
    for (const SensorArea& a : kFallbackAreas)
        if (a.model == model) return std::nullopt;
    const ModelEntry* entry = findModelByName(model);
    return entry != nullptr ? entry->area[static_cast<std::size_t>(bin - 1)] : std::nullopt;
}

Mosaic sensorMosaic(std::string_view model) {
    for (const ColourSensor& c : kColourSensors)
        if (c.model == model) return c.mosaic;
    return Mosaic::None;
}

// The mosaic seen from a window whose first pixel is sensor pixel (x0, y0):
// an odd start moves the red filter to the other column or row.
Mosaic shiftMosaic(Mosaic m, int x0, int y0) {
    if (m == Mosaic::None) return m;
    // Red filter position (column parity, row parity) of each phase.
    int rx = (m == Mosaic::GRBG || m == Mosaic::BGGR) ? 1 : 0;
    int ry = (m == Mosaic::GBRG || m == Mosaic::BGGR) ? 1 : 0;
    // Only parity counts, so adding the start is the same as subtracting it. RGGB seen from row 5
    // moves red from (0, 0) to (0, 1), which is GBRG.
    rx = (rx + (x0 & 1)) & 1;
    ry = (ry + (y0 & 1)) & 1;
    if (ry == 0) return rx == 0 ? Mosaic::RGGB : Mosaic::GRBG;
    return rx == 0 ? Mosaic::GBRG : Mosaic::BGGR;
}

// C++ division rounds towards zero, so negative values need a branch of their own; they occur when
// the picture starts beyond the area's first row. For -7 and 2 ceilDiv gives -3 and floorDiv -4. b
// must be positive.
int ceilDiv(int a, int b) {
    return a >= 0 ? (a + b - 1) / b : -(-a / b);
}
int floorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The light-sensitive area of a picture whose pixel (0, 0) starts at sensor
// pixel (originX, originY), each pixel binX x binY sensor pixels. Partly lit
// edge pixels count as overscan.
void placeOnSensor(FrameGeometry& g, const Rect16& area, int originX, int originY) {
    // For an area from column 30 up to 1,422 at 4x binning, 30 / 4 rounds up to 8 and 1,422 / 4
    // down to 355, so 347 columns are lit and sensorX0 becomes 32. Clamping the end to at least
    // the start gives an empty area, not a negative one, when the light misses the picture.
    const int x0 = std::clamp(ceilDiv(area.x - originX, g.binX), 0, g.width);
    const int x1 = std::clamp(floorDiv(area.x + area.width - originX, g.binX), x0, g.width);
    const int y0 = std::clamp(ceilDiv(area.y - originY, g.binY), 0, g.height);
    const int y1 = std::clamp(floorDiv(area.y + area.height - originY, g.binY), y0, g.height);
    g.areaX = x0;
    g.areaY = y0;
    g.areaWidth = x1 - x0;
    g.areaHeight = y1 - y0;
    g.sensorX0 = originX + x0 * g.binX;
    g.sensorY0 = originY + y0 * g.binY;
}

bool isFocusMode(ExposureMode m) {
    return m == ExposureMode::Focus || m == ExposureMode::LiveFocus;
}

bool isStripDecoder(DecodeOp op) {
    return op == DecodeOp::ConvertNVX53DataFocus || op == DecodeOp::ConvertNVX59DataFocus;
}

// One table row that fits the record. bin is 0 for the preview and focus modes, whose binning
// pictureGeometry has to derive.
struct Match {
    ExposureMode mode;
    CameraFamily family;
    int bin;
    DecodeOp op;
    FrameSize frame;
    int score;  // how many of Byte30 and Flag20 are as the routine sends them
};

int routineScore(const RegisterBlock& r, CameraFamily family, ExposureMode mode,
                 std::uint8_t byte30) {
    // Geometry alone can fit several modes, so these two fields settle it with 0 to 2 points.
    // Flag20 counts as set for any non-zero value.
    const bool flag20 = hasMode(familyRoutines(family).flag20, mode);
    return (r.Byte30 == byte30 ? 1 : 0) + ((r.Flag20 != 0) == flag20 ? 1 : 0);
}

// The picture's place on the sensor for a matched read-out.
FrameGeometry pictureGeometry(const SkyReadout& s, const RegisterBlock& record,
                              std::string_view model) {
    FrameGeometry g;
    g.width = s.picture.width;
    g.height = s.picture.height;
    const std::optional<Rect16> sensor = sensorArea(model);
    const Rect16 lit = sensor.value_or(Rect16{0, 0, 0, 0});

    if (isFocusMode(s.mode) || isStripDecoder(s.op)) {
        // A strip of whole sensor lines starting SkipTop read-out lines down.
        const int bin = std::max(1, static_cast<int>(record.HBin));
        g.binX = g.binY = bin;
        // Picture rows made from one read-out line: at 2 rows per line, bin 1 and SkipTop 100 the
        // strip starts at sensor row 200. The unary plus widens VerticalSize to int, as std::max
        // needs both arguments of one type.
        const int rowsPerLine = std::max(1, s.picture.height / std::max(1, +record.VerticalSize));
        const int originY = record.SkipTop * rowsPerLine * bin;
        placeOnSensor(g, lit, 0, originY);
        if (isFocusMode(s.mode) && bin == 1)
            g.mosaic = shiftMosaic(sensorMosaic(model), 0, originY);
        return g;
    }

    // Sensor pixels per frame pixel, then per picture pixel.
    int frameBinX = s.bin, frameBinY = s.bin;
    // These modes carry bin 0, so their binning is the ratio of the 1x1 capture frame to this
    // frame: 4,096 over 1,024 gives 4. Rounding absorbs sizes that are not exact multiples.
    if (s.mode != ExposureMode::Capture) {
        const std::optional<FrameSizes> sizes = frameSizesFor(model);
        if (sizes && sizes->capture[0].known()) {
            frameBinX = static_cast<int>(
                std::lround(static_cast<double>(sizes->capture[0].width) / s.frame.width));
            frameBinY = static_cast<int>(
                std::lround(static_cast<double>(sizes->capture[0].height) / s.frame.height));
        } else {
            frameBinX = record.HBin * s.combineX;
            frameBinY = record.VBin * s.combineY;
        }
    }
    g.binX = std::max(1, frameBinX / s.combineX);
    g.binY = std::max(1, frameBinY / s.combineY);

    const std::optional<Rect16> table =
        s.mode == ExposureMode::Capture ? captureArea(model, s.bin) : std::nullopt;
    // The table counts in frame pixels, so the combine factors scale it to picture pixels. Offsets
    // are limited first, which leaves a remainder for the width and height that is not negative.
    if (table && sensor) {
        // The model's area, kept inside the picture.
        g.areaX = std::min(table->x * s.combineX, g.width);
        g.areaY = std::min(table->y * s.combineY, g.height);
        g.areaWidth = std::min(table->width * s.combineX, g.width - g.areaX);
        g.areaHeight = std::min(table->height * s.combineY, g.height - g.areaY);
        g.sensorX0 = sensor->x;
        g.sensorY0 = sensor->y;
    } else {
        placeOnSensor(g, lit, 0, 0);
    }
    if (s.mode == ExposureMode::Capture && s.bin == 1 && g.binX == 1 && g.binY == 1)
        g.mosaic = sensorMosaic(model);
    return g;
}

const SkyRenderer& rendererFor(std::uint64_t seed) {
    // Built once per seed: the star field takes a moment, and every camera
    // of a run looks at the same sky.
    static std::mutex mutex;
    // Pointers keep each renderer in place while the map grows, and no entry is removed, so the
    // returned reference stays valid after the lock is released.
    static std::map<std::uint64_t, std::unique_ptr<const SkyRenderer>> cache;
    std::lock_guard lock(mutex);
    auto& slot = cache[seed];
    // Folds the 64-bit seed to 32 bits: 0x100000002 becomes 2 ^ 1 = 3, the same sky as seed 3.
    if (!slot)
        slot = std::make_unique<const SkyRenderer>(static_cast<std::uint32_t>(seed ^ (seed >> 32)));
    return *slot;
}

std::atomic<std::uint64_t> framesMade{0};
// 0 is a possible clock reading, so the largest value marks that no frame has been made.
constexpr std::uint64_t kNoFrameYet = ~std::uint64_t{0};
std::atomic<std::uint64_t> firstFrameMs{kNoFrameYet};

// High byte first, each half checked on its own: in a 7-byte buffer sample 3 puts its high byte at
// 6 and drops the low one.
void putBig(std::uint8_t* dst, std::size_t bytes, std::size_t sample, std::uint16_t v) {
    const std::size_t at = 2 * sample;
    if (at < bytes) dst[at] = static_cast<std::uint8_t>(v >> 8);
    if (at + 1 < bytes) dst[at + 1] = static_cast<std::uint8_t>(v & 0xFF);
}

}  // namespace

SkyReadout findSkyReadout(const RegisterBlock& r, std::string_view model) {
    SkyReadout out;
    std::optional<Match> best;
    auto consider = [&](const Match& m) {
        // Strictly greater, so on equal scores the earlier candidate stays: capture before preview
        // before focus.
        if (!best || m.score > best->score) best = m;
    };
    auto sameGeometry = [&](int hBin, int vBin, int lineSize, int verticalSize) {
        return r.HBin == hBin && r.VBin == vBin && r.LineSize == lineSize &&
               r.VerticalSize == verticalSize;
    };

    bool known = false;
    if (const auto family = familyForModel(model, ExposureMode::Capture)) {
        known = true;
        for (const CaptureRow& row : captureRows()) {
            if (row.family != *family ||
                !sameGeometry(row.hBin, row.vBin, row.lineSize, row.verticalSize) ||
                (r.LeadSkip != row.leadSkip && r.LeadSkip != row.leadSkipCodeFlag1))
                continue;
            consider({ExposureMode::Capture,
                      *family,
                      row.bin,
                      row.decode,
                      {row.frameWidth, row.frameHeight},
                      routineScore(r, *family, ExposureMode::Capture, row.byte30)});
        }
    }
    for (const ExposureMode mode : {ExposureMode::Preview, ExposureMode::LivePreview,
                                    ExposureMode::Focus, ExposureMode::LiveFocus}) {
        const auto family = familyForModel(model, mode);
        if (!family) continue;
        known = true;
        const ModeRow* row = isFocusMode(mode) ? findFocusRow(*family) : findPreviewRow(*family);
        if (row == nullptr ||
            !sameGeometry(row->hBin, row->vBin, row->lineSize, row->verticalSize) ||
            r.LeadSkip != row->leadSkip)
            continue;
        const bool live = mode == ExposureMode::LivePreview || mode == ExposureMode::LiveFocus;
        consider({mode,
                  *family,
                  0,
                  row->decode,
                  {row->frameWidth, row->frameHeight},
                  routineScore(r, *family, mode, row->byte30.pick(live))});
    }
    if (!best) {
        out.status = known ? SkyReadoutStatus::NoRow : SkyReadoutStatus::UnknownModel;
        out.message = known ? "no routine of " + std::string(model) + " reads out this geometry"
                            : "no routines for the model \"" + std::string(model) + "\"";
        return out;
    }

    // A matched row still fails when the encoder has no raw layout for it. The plan gives the
    // picture size, which can exceed the frame size when the decoder combines pixels.
    const EncodeResult plan = planEncode(best->op, r);
    if (plan.status != EncodeStatus::Ok) {
        out.status = SkyReadoutStatus::NoLayout;
        out.message = plan.message;
        return out;
    }
    out.mode = best->mode;
    out.family = best->family;
    out.bin = best->bin;
    out.op = best->op;
    out.frame = best->frame;
    out.picture = plan.picture;
    out.rawBytes = plan.rawBytes;
    out.combineX = std::max(1, out.picture.width / std::max(1, out.frame.width));
    out.combineY = std::max(1, out.picture.height / std::max(1, out.frame.height));
    // For SwapAndHalveWidth the count is held at 1, so renderPicture takes no bias off its
    // samples.
    out.summed = out.op == DecodeOp::SwapAndHalveWidth ? 1 : out.combineX * out.combineY;
    // Comes last, as it reads the mode, bin, sizes and combine factors set above.
    out.geometry = pictureGeometry(out, r, model);
    return out;
}

ExposureConditions skyConditions(const FrameRequest& request, const FrameStamp& stamp) {
    const RegisterBlock& r = request.record;
    ExposureConditions c;
    c.seconds = request.exposedMs / 1000.0;
    c.ccdTemperature = request.ccdTemperature;
    c.gain = r.Gain;
    c.offset = r.Offset;
    c.highSpeed = r.ReadoutSpeed == 1;
    c.dark = request.shutterClosed || r.DarkFrame != 0;
    // Taken from the stamp, not from a clock read here, so a repeated stamp asks for the same
    // focus.
    c.defocus = SkyRenderer::focusDrift(stamp.clockMs);
    c.frameIndex = stamp.index;
    return c;
}

double skyFrameBias(const RegisterBlock& record) {
    const SensorFigures figures;
    return figures.biasBase + figures.biasPerOffsetStep * record.Offset;
}

SkyReadout renderPicture(const FrameRequest& request, const FrameStamp& stamp,
                         std::vector<std::uint16_t>& picture) {
    SkyReadout readout = findSkyReadout(request.record, request.camera.model);
    if (readout.status != SkyReadoutStatus::Ok) return readout;
    picture.resize(static_cast<std::size_t>(readout.picture.width) *
                   static_cast<std::size_t>(readout.picture.height));
    rendererFor(request.seed)
        .render(readout.geometry, skyConditions(request, stamp), picture.data());
    if (readout.summed > 1) {
        // The decoder adds `summed` samples: each brings its share of the bias.
        const double bias = skyFrameBias(request.record);
        // With a bias of 1,000 and 4 samples each loses 750 and keeps 250, so their sum carries
        // 1,000 again. Samples below the drop stop at 0 and do not wrap round.
        const auto drop =
            static_cast<std::uint16_t>(std::lround(bias * (readout.summed - 1) / readout.summed));
        for (std::uint16_t& s : picture) s = static_cast<std::uint16_t>(s > drop ? s - drop : 0);
    }
    return readout;
}

void skyFrameAt(const FrameRequest& request, const FrameStamp& stamp, std::uint8_t* dst,
                std::size_t bytes) {
    std::vector<std::uint16_t> picture;
    skyFrameAt(request, stamp, dst, bytes, picture);
}

void skyFrameAt(const FrameRequest& request, const FrameStamp& stamp, std::uint8_t* dst,
                std::size_t bytes, std::vector<std::uint16_t>& picture) {
    const SkyReadout readout = renderPicture(request, stamp, picture);
    if (readout.status != SkyReadoutStatus::Ok) {
        // An empty picture tells the caller that the bytes hold the test pattern.
        picture.clear();
        testPatternFrame(request, dst, bytes);
        return;
    }
    // Lead and filler samples sit near a picture sample's bias.
    const auto level =
        static_cast<std::uint16_t>(std::lround(skyFrameBias(request.record) / readout.summed));
    EncodeResult encoded;
    // The encoder gets a buffer of the full raw size either way. When dst is shorter, the frame is
    // made aside and its first `bytes` bytes are copied.
    if (bytes >= readout.rawBytes) {
        encoded =
            encodeRawFrame(readout.op, request.record, picture, {dst, readout.rawBytes}, level);
    } else {
        std::vector<std::uint8_t> raw(readout.rawBytes);
        encoded = encodeRawFrame(readout.op, request.record, picture, raw, level);
        std::copy_n(raw.begin(), bytes, dst);
    }
    if (encoded.status != EncodeStatus::Ok) {
        picture.clear();
        testPatternFrame(request, dst, bytes);
        return;
    }
    // A request longer than the raw frame is padded: with 1,000 raw bytes and 1,003 asked for,
    // samples 500 and 501 are added, the last with its high byte alone.
    for (std::size_t k = readout.rawBytes / 2; 2 * k < bytes; ++k)
        putBig(dst, bytes, k, fillerSample(k, level));
}

std::uint64_t skyDriftClockMs() {
    const std::uint64_t now = systemClock().nowMs();
    std::uint64_t first = kNoFrameYet;
    // The first caller's exchange stores its time; for later callers it changes nothing, and the
    // load below reads the stored time.
    firstFrameMs.compare_exchange_strong(first, now, std::memory_order_relaxed);
    first = firstFrameMs.load(std::memory_order_relaxed);
    // A thread that read its clock before the winner did would wrap round here, so it gets 0.
    return now >= first ? now - first : 0;
}

void skyFrame(const FrameRequest& request, std::uint8_t* dst, std::size_t bytes) {
    const FrameStamp stamp{framesMade.fetch_add(1, std::memory_order_relaxed), skyDriftClockMs()};
    skyFrameAt(request, stamp, dst, bytes);
}

// Counts calls of skyFrame, also those that ended in the test pattern; direct calls of skyFrameAt
// are not included.
std::uint64_t skyFramesMade() {
    return framesMade.load(std::memory_order_relaxed);
}

}  // namespace vesto::sim
