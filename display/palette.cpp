/*
 * Reads one bitmap row into a flat table of blue, green, red bytes and maps pictures through it.
 * LoadPalette builds the path and leaves the checks to loadPaletteFile, which writes to the
 * palette after the last check has passed.
 */
#include "display/palette.h"

#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <system_error>

#include "platform/install_layout.h"

namespace vesto {

PaletteLoad loadPaletteFile(const std::string& path, Palette& palette) {
    // With an error code the query reports a failure as false instead of throwing, so it ends as
    // Missing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return {PaletteLoadStatus::Missing, "palette file not found: " + path};
    const cv::Mat bitmap = cv::imread(path, cv::IMREAD_COLOR);
    if (bitmap.empty())
        return {PaletteLoadStatus::Unreadable, "palette file is not a readable bitmap: " + path};
    if (bitmap.cols < kPaletteMinWidth || bitmap.rows < kPaletteMinHeight)
        return {PaletteLoadStatus::TooSmall,
                "palette bitmap " + path + " is " + std::to_string(bitmap.cols) + " x " +
                    std::to_string(bitmap.rows) + ", needs at least 256 x 4"};
    const auto* row = bitmap.ptr<std::uint8_t>(kPaletteRow);
    for (std::size_t i = 0; i < kPaletteSize; ++i) palette[i] = row[i];
    return {};
}

std::string paletteFolder() {
    // LoadPalette appends the file name directly, so the slash is needed.
    return dataFolder(executableFolder(), "LUTMAP").string() + "/";
}

PaletteLoad LoadPalette(std::string_view fileName, Palette& palette) {
    return loadPaletteFile(paletteFolder() + std::string(fileName), palette);
}

void ApplyPalette(const cv::Mat& src, cv::Mat& dst, const Palette& palette) {
    // Wraps the palette's bytes without copying; cv::LUT just reads them.
    const cv::Mat table(1, 256, CV_8UC3, const_cast<std::uint8_t*>(palette.data()));
    if (src.channels() == 1) {
        cv::Mat bgr;
        // A 3-channel table needs a 3-channel source: grey 10 becomes (10, 10, 10) and picks bytes
        // 30, 31 and 32.
        cv::cvtColor(src, bgr, cv::COLOR_GRAY2BGR);
        cv::LUT(bgr, table, dst);
    } else {
        cv::LUT(src, table, dst);
    }
}

}  // namespace vesto
