/*
 * Keeps a short ring of focus figures with their running mean and smallest value, and words them
 * for display.
 */
#include "display/focus_trend.h"

#include <algorithm>
#include <cstdio>

namespace vesto {
namespace {

std::string fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

void FocusSeries::reset() {
    recent_.fill(0.0);
    count_ = 0;
    last_.reset();
    best_.reset();
}

void FocusSeries::add(std::optional<double> value) {
    last_ = value;
    if (!value) return;
    // The total count picks the slot, so the sixth figure (count 5) overwrites slot 0, the oldest.
    recent_[count_ % kFocusTrendLength] = *value;
    ++count_;
    best_ = best_ ? std::min(*best_, *value) : *value;
}

std::optional<double> FocusSeries::mean() const {
    if (count_ == 0) return std::nullopt;
    // Until the ring is full only the first n slots hold figures; the rest are zeros that would
    // pull the mean down.
    const std::size_t n = std::min(count_, kFocusTrendLength);
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += recent_[i];
    return sum / static_cast<double>(n);
}

std::string focusFigureText(const char* name, std::optional<double> value, int decimals) {
    return std::string(name) + (value ? " " + fixed(*value, decimals) + " px" : " -");
}

std::string focusTrendText(const FocusSeries& trend, int decimals) {
    // Returning here makes the dereferences below valid: one figure is enough to set both mean and
    // best.
    if (trend.count() == 0) return {};
    return "mean " + fixed(*trend.mean(), decimals) + "  best " + fixed(*trend.best(), decimals);
}

}  // namespace vesto
