/*
 * Builds captions by joining a prefix from the language table, the position and, for exposures,
 * the unit; the Capture exposure has no prefix and takes its unit from the caller.
 */
#include "app/control_captions.h"

namespace vesto {
namespace {

std::string caption(std::string_view prefix, ControlKind kind, int position) {
    std::string text(prefix);
    text += std::to_string(position);
    if (kind == ControlKind::Exposure) text += "ms";
    return text;
}

}  // namespace

std::string barCaption(ControlKind kind, std::size_t language, int position) {
    return caption(barPrefixText(kind, language), kind, position);
}

std::string panelCaption(ControlKind kind, std::size_t language, int position) {
    return caption(panelPrefixText(kind, language), kind, position);
}

std::string captureExposureCaption(int position, std::string_view unit) {
    return std::to_string(position) + std::string(unit);
}

// The limit is exclusive: 300 with "s" gives false and 301 gives true.
bool captureExposureIsLong(int position, std::string_view unit) {
    return position > 300 && unit == "s";
}

}  // namespace vesto
