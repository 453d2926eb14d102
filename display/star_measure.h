#pragma once
// Star measurements on a frame's own 16-bit samples, as hand focusers read
// them beside the magnified view: the half-flux diameter (HFD) of a star,
// with the sky level taken from an annulus around it, and the search for
// the star nearest a point. Positions are frame pixels counted from 0, a
// pixel's centre at whole numbers.
//
// Every reader takes the buffer with its capacity and refuses a frame that
// does not fit in it.
#include <cstddef>
#include <cstdint>
#include <opencv2/core.hpp>
#include <span>
#include <string>

namespace vesto {

enum class StarMeasureStatus : std::uint8_t {
    Measured,
    NoStar,           // nothing above the sky near the point
    FrameDoesNotFit,  // the buffer holds fewer bytes than the frame needs
    OutsideFrame,     // the place to look lies outside the frame
};

// Bytes a width x height frame of 16-bit samples needs; 0 for a negative size.
std::size_t starFrameRequiredBytes(int width, int height);

// The aperture grows with the star up to this radius (pixels).
inline constexpr int kHfdMinAperture = 6;
inline constexpr int kHfdMaxAperture = 60;

struct StarHfd {
    StarMeasureStatus status = StarMeasureStatus::NoStar;
    std::string message;     // why, when not measured
    double x = 0, y = 0;     // the star's light-weighted centre
    double hfd = 0;          // diameter of the circle holding half the star's light
    std::uint16_t peak = 0;  // brightest sample within the aperture
    double background = 0;   // median of the annulus, counts per pixel
    double flux = 0;         // counts above the background within the aperture
    int aperture = 0;        // radius the light was summed in
};

// The HFD of the star whose brightest point (of 3 x 3 means) lies in
// `search`, clipped to the frame. The light is summed within an aperture of
// four times the star's diameter at half maximum, above the sky level of an
// annulus around it; each pixel's light is spread over its area, so small
// stars are measured too.
StarHfd measureStarHfd(std::span<const std::uint8_t> frame, int width, int height, cv::Rect search);

struct StarSearch {
    StarMeasureStatus status = StarMeasureStatus::NoStar;
    std::string message;
    cv::Point peak;         // centre of the star's brightest 3 x 3 mean
    double background = 0;  // median of the searched square
    double noise = 0;       // its spread (robust standard deviation)
};

// The star nearest `point` within `radius` pixels (a square), counting as a
// star a local maximum of 3 x 3 means at least eight times the sky's noise
// above the sky; of two at the same distance, the brighter.
StarSearch findStarNear(std::span<const std::uint8_t> frame, int width, int height, cv::Point point,
                        int radius);

}  // namespace vesto
