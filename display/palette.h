#pragma once
// Colour palettes: 256-entry tables read from the palette bitmaps in the
// LUTMAP folder, and the mapping of 8-bit pictures
// through them.
#include <opencv2/core.hpp>
#include <string>
#include <string_view>

#include "display/frame.h"

namespace vesto {

inline constexpr std::string_view kLinearPaletteFile = "Linear.bmp";
inline constexpr std::string_view kThermalPaletteFile = "ThermalMAP.bmp";
inline constexpr std::string_view kFalseColorPaletteFile = "FalseColor.bmp";
inline constexpr std::string_view kNegativeFilmPaletteFile = "NegativeFilm.BMP";

// A palette bitmap is at least this large; the colours are read from row 3.
inline constexpr int kPaletteMinWidth = 256;
inline constexpr int kPaletteMinHeight = 4;
inline constexpr int kPaletteRow = 3;

enum class PaletteLoadStatus { Loaded, Missing, Unreadable, TooSmall };

struct PaletteLoad {
    PaletteLoadStatus status = PaletteLoadStatus::Loaded;
    std::string message;  // empty when loaded
};

// Reads the bitmap at path; entry i = (blue, green, red) of pixel (i, 3).
// On any failure the palette keeps its previous contents.
PaletteLoad loadPaletteFile(const std::string& path, Palette& palette);

// The folder the palettes are read from: "LUTMAP/" beside the executable (a
// build tree), else the installed data folder's "LUTMAP/".
std::string paletteFolder();

// Loads the named file of the palette folder.
PaletteLoad LoadPalette(std::string_view fileName, Palette& palette);

// Maps an 8-bit picture through the palette into a 3-channel picture of the
// same size. A 1-channel source takes all three bytes of the entry of its
// value; a 3-channel source looks each channel up in the matching byte of the
// entries. src and dst may be the same picture.
void ApplyPalette(const cv::Mat& src, cv::Mat& dst, const Palette& palette);

}  // namespace vesto
