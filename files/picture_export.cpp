#include "files/picture_export.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <opencv2/imgcodecs.hpp>
#include <vector>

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
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (!file) {
        result.message = "Cannot create " + name + ": " + std::strerror(errno);
        return result;
    }
    const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!wrote || !closed) {
        std::remove(name.c_str());
        result.message = name + " was not written: " + std::strerror(wrote ? errno : writeErrno);
        return result;
    }
    result.outcome = PictureWriteOutcome::Written;
    return result;
}

}  // namespace vesto
