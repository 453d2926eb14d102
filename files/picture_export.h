#pragma once
// The shown picture saved as a 24-bit BMP or a baseline JPEG of quality 90.
// The file is written whole or not at all.
#include <opencv2/core.hpp>
#include <string>

namespace vesto {

enum class PictureFormat { Bmp, Jpeg };
inline constexpr int kJpegQuality = 90;

enum class PictureWriteOutcome { Written, NotWritten };

struct PictureWriteResult {
    PictureWriteOutcome outcome = PictureWriteOutcome::NotWritten;
    std::string message;  // why not
    bool written() const { return outcome == PictureWriteOutcome::Written; }
};

// bgr: 8-bit, 3 channels (blue first). The name is used as it is.
PictureWriteResult writePicture(const cv::Mat& bgr, const std::string& name, PictureFormat format);

}  // namespace vesto
