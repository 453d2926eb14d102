#include "app/control_captions.h"

#include <cstddef>

namespace vesto {
namespace {

// Rows: gain, offset, exposure. Columns: Japanese, Chinese, English.
constexpr std::string_view kBarPrefixes[3][3] = {
    {"ゲイン:", "增益:", "Gain:"},
    {"バイアス:", "偏置:", "Offset:"},
    {"露光時間:", "曝光时间:", "Exposure:"},
};
constexpr std::string_view kPanelPrefixes[3][3] = {
    {"Gain:", "增益:", "Gain:"},
    {"Offset:", "偏置:", "Offset:"},
    {"露光時間:", "曝光时间:", "Exposure:"},
};

std::string caption(std::string_view prefix, ControlKind kind, int position) {
    std::string text(prefix);
    text += std::to_string(position);
    if (kind == ControlKind::Exposure) text += "ms";
    return text;
}

}  // namespace

CaptionLanguage captionLanguage(bool japaneseTicked, bool chineseTicked) {
    if (japaneseTicked) return CaptionLanguage::Japanese;
    if (chineseTicked) return CaptionLanguage::Chinese;
    return CaptionLanguage::English;
}

std::string_view barPrefix(ControlKind kind, CaptionLanguage language) {
    return kBarPrefixes[static_cast<std::size_t>(kind)][static_cast<std::size_t>(language)];
}

std::string_view panelPrefix(ControlKind kind, CaptionLanguage language) {
    return kPanelPrefixes[static_cast<std::size_t>(kind)][static_cast<std::size_t>(language)];
}

std::string barCaption(ControlKind kind, CaptionLanguage language, int position) {
    return caption(barPrefix(kind, language), kind, position);
}

std::string panelCaption(ControlKind kind, CaptionLanguage language, int position) {
    return caption(panelPrefix(kind, language), kind, position);
}

std::string captureExposureCaption(int position, std::string_view unit) {
    return std::to_string(position) + std::string(unit);
}

bool captureExposureIsLong(int position, std::string_view unit) {
    return position > 300 && unit == "s";
}

}  // namespace vesto
