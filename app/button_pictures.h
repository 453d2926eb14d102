#pragma once
// The pictures of the mode buttons: "BMP_UP" (ready), "BMP_WORK" (an
// exposure runs) and "BMP_DISABLE" (not available). The button keeps the
// name of its picture in the property "picture".
class QPushButton;

namespace vesto {

inline constexpr const char* kPictureWork = "BMP_WORK";
inline constexpr const char* kPictureUp = "BMP_UP";
inline constexpr const char* kPictureDisable = "BMP_DISABLE";

void setButtonPicture(QPushButton* button, const char* picture);
// The name of the picture the button shows ("" before any was given).
const char* buttonPicture(const QPushButton* button);

}  // namespace vesto
