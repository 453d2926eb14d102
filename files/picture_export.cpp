#include "files/picture_export.h"

#include <opencv2/imgcodecs.hpp>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"

namespace vesto {

PictureWriteResult writePicture(const cv::Mat& bgr, const std::string& name, PictureFormat format) {
    PictureWriteResult result;
    if (bgr.empty() || bgr.type() != CV_8UC3) {
        result.message = "There is no picture to save.";
        return result;
    }
    // Encoded in memory first: the file's name does not choose the format.
    std::vector<std::uint8_t> bytes;
    const bool encoded = format == PictureFormat::Bmp
                             ? cv::imencode(".bmp", bgr, bytes)
                             : cv::imencode(".jpg", bgr, bytes,
                                            {cv::IMWRITE_JPEG_QUALITY, kJpegQuality,
                                             cv::IMWRITE_JPEG_PROGRESSIVE, 0});
    if (!encoded) {
        result.message = "The picture could not be encoded.";
        return result;
    }
    // A file already at the name is replaced only by a complete picture.
    const FileOutcome written = writeFileAtomically(
        name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
        ReplaceRule::Replace);
    if (written.failed()) {
        result.message = "Not written, " + written.message;
        return result;
    }
    result.outcome = PictureWriteOutcome::Written;
    return result;
}

}  // namespace vesto
