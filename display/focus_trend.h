#pragma once
// What a hand focuser watches between frames besides the last figure: a
// short running mean of the FWHM and of the HFD, and the best (smallest)
// value seen since the trend began, so that a real improvement stands out
// from the seeing's wander. The window starts a trend when Focus opens and
// when another star is picked, and adds each new frame's figures.
#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace vesto {

// Frames in the running mean.
inline constexpr std::size_t kFocusTrendLength = 5;

class FocusSeries {
public:
    void reset();
    // A frame's figure; an empty one (nothing measured) changes only `last`.
    void add(std::optional<double> value);

    std::optional<double> last() const { return last_; }
    std::optional<double> mean() const;  // of the last kFocusTrendLength figures
    std::optional<double> best() const { return best_; }
    std::size_t count() const { return count_; }  // figures since the reset

private:
    std::array<double, kFocusTrendLength> recent_{};
    std::size_t count_ = 0;
    std::optional<double> last_, best_;
};

struct FocusTrend {
    FocusSeries fwhm;  // frame pixels
    FocusSeries hfd;   // frame pixels
    void reset() {
        fwhm.reset();
        hfd.reset();
    }
};

// "HFD 3.42 px" (the decimals given), "HFD -" when this frame has none.
std::string focusFigureText(const char* name, std::optional<double> value, int decimals);
// "mean 3.51  best 3.20", empty before the trend has a figure.
std::string focusTrendText(const FocusSeries& trend, int decimals);

}  // namespace vesto
