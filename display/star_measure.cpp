#include "display/star_measure.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace vesto {
namespace {

// Each pixel's light is spread over SxS points of its area.
constexpr int kSubPixels = 4;
// The encircled light is gathered in rings this wide (pixels).
constexpr double kRingWidth = 0.02;
// The aperture's radius: four times the star's diameter at half maximum,
// more than three times its HFD (a Moffat star's HFD is 1.26 times that
// diameter, a Gaussian's the same). A larger one adds the sky's noise.
constexpr double kApertureToSize = 4.0;
// The half-maximum region is looked for this far from the peak at most.
constexpr int kSizeReach = 60;
// A star stands at least this many noise deviations above the sky.
constexpr double kStarSignificance = 8.0;
constexpr double kPi = 3.14159265358979323846;
// The median absolute deviation of normal noise times this is its deviation.
constexpr double kMadToSigma = 1.4826;
// The centre is found within this radius at least, in a few passes.
constexpr double kCentroidMinRadius = 3.0;
constexpr int kCentroidPasses = 3;

struct FrameView {
    const std::uint16_t* samples;
    int width, height;
    int at(int x, int y) const { return samples[static_cast<std::size_t>(y) * width + x]; }
};

// The frame, or the reason it cannot be read.
StarMeasureStatus checkFrame(std::span<const std::uint8_t> frame, int width, int height,
                             std::string& message) {
    if (width <= 0 || height <= 0) {
        message = "the frame is empty";
        return StarMeasureStatus::OutsideFrame;
    }
    const std::size_t need = starFrameRequiredBytes(width, height);
    if (frame.size() < need) {
        message = "a " + std::to_string(width) + " x " + std::to_string(height) + " frame needs " +
                  std::to_string(need) + " bytes; the buffer holds " + std::to_string(frame.size());
        return StarMeasureStatus::FrameDoesNotFit;
    }
    return StarMeasureStatus::Measured;
}

FrameView viewOf(std::span<const std::uint8_t> frame, int width, int height) {
    // The buffers hold whole 16-bit samples from an aligned start.
    return {reinterpret_cast<const std::uint16_t*>(frame.data()), width, height};
}

double medianOf(std::vector<double>& values) {
    if (values.empty()) return 0.0;
    const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    double m = *mid;
    if (values.size() % 2 == 0) m = (m + *std::max_element(values.begin(), mid)) / 2.0;
    return m;
}

// Mean of the 3 x 3 pixels around (x, y) that lie in the frame.
double boxMean(const FrameView& f, int x, int y) {
    double sum = 0;
    int n = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int u = x + dx, v = y + dy;
            if (u < 0 || v < 0 || u >= f.width || v >= f.height) continue;
            sum += f.at(u, v);
            ++n;
        }
    return n > 0 ? sum / n : 0.0;
}

cv::Point brightestIn(const FrameView& f, const cv::Rect& area) {
    cv::Point best = area.tl();
    double bestMean = -1;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) {
            const double m = boxMean(f, x, y);
            if (m > bestMean) {
                bestMean = m;
                best = {x, y};
            }
        }
    return best;
}

// The sky between the two radii: the mean of the pixels whose centres lie
// there, after twice leaving out those more than three deviations from the
// middle (stars, hot pixels). A mean, not the median, so the level is not
// rounded to whole counts: over a large aperture that would add up.
double annulusSky(const FrameView& f, double cx, double cy, double inner, double outer) {
    std::vector<double> values;
    const int x0 = std::max(0, static_cast<int>(std::floor(cx - outer)));
    const int x1 = std::min(f.width - 1, static_cast<int>(std::ceil(cx + outer)));
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - outer)));
    const int y1 = std::min(f.height - 1, static_cast<int>(std::ceil(cy + outer)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d2 >= inner * inner && d2 <= outer * outer) values.push_back(f.at(x, y));
        }
    if (values.empty()) return 0.0;
    std::vector<double> scratch = values;
    double middle = medianOf(scratch);
    for (double& v : scratch) v = std::abs(v - middle);
    double spread = kMadToSigma * medianOf(scratch);
    for (int pass = 0; pass < 2; ++pass) {
        double sum = 0;
        int n = 0;
        for (double v : values)
            if (std::abs(v - middle) <= 3 * spread + 0.5) {
                sum += v;
                ++n;
            }
        if (n == 0) break;
        middle = sum / n;
    }
    return middle;
}

// The light-weighted centre of what stands above the sky within the radius.
cv::Point2d centroid(const FrameView& f, cv::Point2d from, double radius, double sky) {
    double sx = 0, sy = 0, sw = 0;
    const int x0 = std::max(0, static_cast<int>(std::floor(from.x - radius)));
    const int x1 = std::min(f.width - 1, static_cast<int>(std::ceil(from.x + radius)));
    const int y0 = std::max(0, static_cast<int>(std::floor(from.y - radius)));
    const int y1 = std::min(f.height - 1, static_cast<int>(std::ceil(from.y + radius)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double d2 = (x - from.x) * (x - from.x) + (y - from.y) * (y - from.y);
            const double w = f.at(x, y) - sky;
            if (d2 > radius * radius || w <= 0) continue;
            sx += w * x;
            sy += w * y;
            sw += w;
        }
    if (sw <= 0) return from;
    return {sx / sw, sy / sw};
}

// The diameter of a circle as large as the region around the peak that
// stands above half the peak's height over the sky (connected pixels).
double halfMaximumDiameter(const FrameView& f, cv::Point peak) {
    const double sky = annulusSky(f, peak.x, peak.y, kSizeReach / 3.0, kSizeReach / 2.0);
    const double half = sky + (boxMean(f, peak.x, peak.y) - sky) / 2;
    const int side = 2 * kSizeReach + 1;
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(side) * side, 0);
    std::vector<cv::Point> todo{peak};
    seen[static_cast<std::size_t>(kSizeReach) * side + kSizeReach] = 1;
    int area = 0;
    while (!todo.empty()) {
        const cv::Point p = todo.back();
        todo.pop_back();
        ++area;
        for (const cv::Point d :
             {cv::Point(1, 0), cv::Point(-1, 0), cv::Point(0, 1), cv::Point(0, -1)}) {
            const cv::Point q = p + d;
            const cv::Point local = q - peak + cv::Point(kSizeReach, kSizeReach);
            if (q.x < 0 || q.y < 0 || q.x >= f.width || q.y >= f.height || local.x < 0 ||
                local.y < 0 || local.x >= side || local.y >= side)
                continue;
            std::uint8_t& mark = seen[static_cast<std::size_t>(local.y) * side + local.x];
            if (mark != 0 || f.at(q.x, q.y) <= half) continue;
            mark = 1;
            todo.push_back(q);
        }
    }
    return 2 * std::sqrt(area / kPi);
}

struct Encircled {
    double flux = 0;  // within the aperture
    double halfRadius = 0;
    std::uint16_t peak = 0;
};

// The light above the sky within the aperture, gathered ring by ring around
// the centre, and the radius that holds half of it.
Encircled encircle(const FrameView& f, cv::Point2d c, double aperture, double sky) {
    Encircled e;
    const auto rings = static_cast<std::size_t>(std::ceil(aperture / kRingWidth)) + 1;
    std::vector<double> light(rings, 0.0);
    const int x0 = std::max(0, static_cast<int>(std::floor(c.x - aperture - 1)));
    const int x1 = std::min(f.width - 1, static_cast<int>(std::ceil(c.x + aperture + 1)));
    const int y0 = std::max(0, static_cast<int>(std::floor(c.y - aperture - 1)));
    const int y1 = std::min(f.height - 1, static_cast<int>(std::ceil(c.y + aperture + 1)));
    constexpr double kStep = 1.0 / kSubPixels;
    constexpr double kShare = 1.0 / (kSubPixels * kSubPixels);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double near2 = (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y);
            if (near2 > (aperture + 1) * (aperture + 1)) continue;
            const int v = f.at(x, y);
            if (near2 <= aperture * aperture) e.peak = std::max<std::uint16_t>(e.peak, v);
            const double share = (v - sky) * kShare;
            for (int j = 0; j < kSubPixels; ++j) {
                const double dy = y - 0.5 + (j + 0.5) * kStep - c.y;
                for (int i = 0; i < kSubPixels; ++i) {
                    const double dx = x - 0.5 + (i + 0.5) * kStep - c.x;
                    const double d = std::sqrt(dx * dx + dy * dy);
                    if (d > aperture) continue;
                    light[static_cast<std::size_t>(d / kRingWidth)] += share;
                }
            }
        }
    for (double l : light) e.flux += l;
    if (e.flux <= 0) return e;
    // The ring where half the light is reached, interpolated within it.
    const double half = e.flux / 2;
    double sum = 0;
    for (std::size_t i = 0; i < rings; ++i) {
        if (sum + light[i] >= half && light[i] > 0) {
            e.halfRadius = (static_cast<double>(i) + (half - sum) / light[i]) * kRingWidth;
            return e;
        }
        sum += light[i];
    }
    e.halfRadius = aperture;
    return e;
}

// The measured light is blurred twice by the pixel's area: once by the
// sensor, which sums the light falling on each pixel, and once here, where a
// pixel's light is spread over its area. Both are removed in quadrature, as
// is exact for a Gaussian star (HFD^2 = 8 ln 2 times the variance), so the
// figure is the star's own. A star smaller than a pixel keeps at least half
// its measured size.
double withoutPixelBlur(double measured) {
    constexpr double kSensorVariance = 1.0 / 12.0;
    constexpr double kSpreadVariance =
        (kSubPixels * kSubPixels - 1) / (12.0 * kSubPixels * kSubPixels);
    const double blur = 8 * std::log(2.0) * (kSensorVariance + kSpreadVariance);
    const double corrected = measured * measured - blur;
    return std::sqrt(std::max(corrected, measured * measured / 4));
}

}  // namespace

std::size_t starFrameRequiredBytes(int width, int height) {
    if (width < 0 || height < 0) return 0;
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 2;
}

StarHfd measureStarHfd(std::span<const std::uint8_t> frame, int width, int height,
                       cv::Rect search) {
    StarHfd out;
    out.status = checkFrame(frame, width, height, out.message);
    if (out.status != StarMeasureStatus::Measured) return out;
    const cv::Rect area = search & cv::Rect(0, 0, width, height);
    if (area.empty()) {
        out.status = StarMeasureStatus::OutsideFrame;
        out.message = "the place to measure lies outside the frame";
        return out;
    }
    const FrameView f = viewOf(frame, width, height);
    const cv::Point peak = brightestIn(f, area);

    // The aperture from the star's size at half maximum: four times that
    // holds more than three times the star's HFD.
    const double size = halfMaximumDiameter(f, peak);
    const double aperture =
        std::clamp(std::ceil(kApertureToSize * size) + 2, static_cast<double>(kHfdMinAperture),
                   static_cast<double>(kHfdMaxAperture));
    const double inner = aperture + 3, outer = inner + std::max(6.0, aperture / 2);
    const double sky = annulusSky(f, peak.x, peak.y, inner, outer);
    // The centre from the star's core only: the sky's noise further out
    // would pull it towards the middle of the circle.
    const double core = std::clamp(1.5 * size, kCentroidMinRadius, aperture);
    cv::Point2d centre(peak.x, peak.y);
    for (int pass = 0; pass < kCentroidPasses; ++pass) centre = centroid(f, centre, core, sky);
    const Encircled e = encircle(f, centre, aperture, sky);
    out.background = sky;
    out.x = centre.x;
    out.y = centre.y;
    out.aperture = static_cast<int>(aperture);
    if (e.flux <= 0) {
        out.status = StarMeasureStatus::NoStar;
        out.message = "no light above the sky there";
        return out;
    }
    out.status = StarMeasureStatus::Measured;
    out.hfd = withoutPixelBlur(2 * e.halfRadius);
    out.peak = e.peak;
    out.flux = e.flux;
    return out;
}

StarSearch findStarNear(std::span<const std::uint8_t> frame, int width, int height, cv::Point point,
                        int radius) {
    StarSearch out;
    out.status = checkFrame(frame, width, height, out.message);
    if (out.status != StarMeasureStatus::Measured) return out;
    const cv::Rect area =
        cv::Rect(point.x - radius, point.y - radius, 2 * radius + 1, 2 * radius + 1) &
        cv::Rect(0, 0, width, height);
    if (area.empty()) {
        out.status = StarMeasureStatus::OutsideFrame;
        out.message = "the point lies outside the frame";
        return out;
    }
    const FrameView f = viewOf(frame, width, height);

    // The sky and its noise from the square itself: stars cover little of it.
    std::vector<double> values;
    values.reserve(area.area());
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) values.push_back(f.at(x, y));
    out.background = medianOf(values);
    for (double& v : values) v = std::abs(v - out.background);
    out.noise = kMadToSigma * medianOf(values);
    // A frame without noise still needs a star to stand out by a count.
    const double floor = out.background + std::max(kStarSignificance * out.noise, 1.0);

    std::vector<double> means(area.area());
    auto meanAt = [&](int x, int y) -> double& {
        return means[static_cast<std::size_t>(y - area.y) * area.width + (x - area.x)];
    };
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) meanAt(x, y) = boxMean(f, x, y);

    double bestDistance = std::numeric_limits<double>::max(), bestMean = 0;
    bool found = false;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) {
            const double m = meanAt(x, y);
            if (m < floor) continue;
            // A maximum of its 5 x 5 neighbourhood; of equal neighbours the first wins.
            bool isMax = true;
            for (int dy = -2; dy <= 2 && isMax; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int u = x + dx, v = y + dy;
                    if ((dx == 0 && dy == 0) || !area.contains({u, v})) continue;
                    const double n = meanAt(u, v);
                    if (n > m || (n == m && (v < y || (v == y && u < x)))) {
                        isMax = false;
                        break;
                    }
                }
            if (!isMax) continue;
            const double d = std::hypot(x - point.x, y - point.y);
            if (d < bestDistance || (d == bestDistance && m > bestMean)) {
                bestDistance = d;
                bestMean = m;
                found = true;
                out.peak = {x, y};
            }
        }
    if (!found) {
        out.status = StarMeasureStatus::NoStar;
        out.message = "no star within " + std::to_string(radius) + " pixels of " +
                      std::to_string(point.x) + "," + std::to_string(point.y);
        return out;
    }
    out.status = StarMeasureStatus::Measured;
    return out;
}

}  // namespace vesto
