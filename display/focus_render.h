#pragma once
// The focus renderings: an 800 x 200 window cut from the focus frame in
// FocusBuffer, through the stretch table, into App.FocusBitmap.
#include <string_view>

#include "display/frame_read.h"

namespace vesto {

enum class FocusWindowKind { Strip, Rows, StripBayer };

inline constexpr int kFocusWindowWidth = 800;
inline constexpr int kFocusWindowHeight = 200;

// The strip's window follows FocusCenterX: k = 2 for the NVX53, NVX59 and
// NVX42L, whose strips are read at half the scale, 4 for every other model.
int focusWindowScale(std::string_view modelName);

// The rows' window follows FocusCenterY, kept within these (Preview rows).
inline constexpr int kRowsCenterMin = 50;
inline constexpr int kRowsCenterMax = 248;

// The window's top left corner in the frame. For Rows, FocusCenterY is first
// kept within 50 ... 248 (the stored value changes).
struct FocusWindowOrigin {
    int x = 0, y = 0;
};
FocusWindowOrigin focusWindowOrigin(FocusWindowKind kind, int width);

// Renders the window of a width x height focus frame. Parts of the window
// outside the frame stay black; a frame that does not fit FocusBuffer leaves
// all of it black, and while a download writes the buffer the bitmap keeps
// its picture.
FrameRead RenderFocusWindow(FocusWindowKind kind, int width, int height);

}  // namespace vesto
