#pragma once
// The captions of the gain, offset and exposure controls: a prefix in the
// interface language (a column of lang/caption_table.h) and the position.
#include <cstddef>
#include <string>
#include <string_view>

#include "lang/caption_table.h"

namespace vesto {

// "Gain:" 32 -> "Gain:32"; exposures end with "ms". `language` is a column
// of the caption table.
std::string barCaption(ControlKind kind, std::size_t language, int position);
std::string panelCaption(ControlKind kind, std::size_t language, int position);

// The Capture exposure: the position followed by the unit caption, and its
// colour (red for more than 300 s).
std::string captureExposureCaption(int position, std::string_view unit);
bool captureExposureIsLong(int position, std::string_view unit);

}  // namespace vesto
