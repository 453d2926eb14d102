#pragma once
// The captions of the gain, offset and exposure controls in the interface
// languages that have their own: Japanese and Chinese; every other language
// shows the English ones.
#include <string>
#include <string_view>

namespace vesto {

enum class CaptionLanguage { Japanese, Chinese, English };

// Ticked Language item: Japanese wins over Chinese, anything else is English.
CaptionLanguage captionLanguage(bool japaneseTicked, bool chineseTicked);

enum class ControlKind { Gain, Offset, Exposure };

// The prefix a bar's change handler writes before its position.
std::string_view barPrefix(ControlKind kind, CaptionLanguage language);
// The prefix a mode panel writes when it opens. The Japanese panels keep the
// English gain and offset prefixes.
std::string_view panelPrefix(ControlKind kind, CaptionLanguage language);

// "Gain:" 32 -> "Gain:32"; exposures end with "ms".
std::string barCaption(ControlKind kind, CaptionLanguage language, int position);
std::string panelCaption(ControlKind kind, CaptionLanguage language, int position);

// The Capture exposure: the position followed by the unit caption, and its
// colour (red for more than 300 s).
std::string captureExposureCaption(int position, std::string_view unit);
bool captureExposureIsLong(int position, std::string_view unit);

}  // namespace vesto
