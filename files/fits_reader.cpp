#include "files/fits_reader.h"

#include <fitsio.h>

#include <memory>

namespace vesto {
namespace {

struct FitsCloser {
    void operator()(fitsfile* f) const {
        int status = 0;
        fits_close_file(f, &status);
    }
};
using FitsHandle = std::unique_ptr<fitsfile, FitsCloser>;

std::string statusText(int status) {
    char text[FLEN_STATUS] = {};
    fits_get_errstatus(status, text);
    return text;
}

FitsReadResult failure(FitsReadStatus status, std::string message) {
    FitsReadResult r;
    r.status = status;
    r.message = std::move(message);
    return r;
}

}  // namespace

FitsReadResult readFitsImage(const std::string& path) {
    int status = 0;
    fitsfile* raw = nullptr;
    // cfitsio reads "name[ext]" and other extended syntax; "diskfile" takes
    // the name as it stands.
    fits_open_diskfile(&raw, path.c_str(), READONLY, &status);
    if (status != 0) {
        fits_clear_errmsg();
        return failure(FitsReadStatus::CannotOpen,
                       "cannot open " + path + " as FITS: " + statusText(status));
    }
    const FitsHandle file(raw);

    int type = 0, axes = 0;
    long size[2] = {0, 0};
    fits_get_img_equivtype(raw, &type, &status);
    fits_get_img_dim(raw, &axes, &status);
    if (status == 0 && axes == 2) fits_get_img_size(raw, 2, size, &status);
    if (status != 0) {
        fits_clear_errmsg();
        return failure(FitsReadStatus::NotAnImage, path + ": " + statusText(status));
    }
    if (axes != 2 || size[0] <= 0 || size[1] <= 0)
        return failure(FitsReadStatus::NotAnImage,
                       path + ": primary HDU is not a two-dimensional image");
    if (type != USHORT_IMG && type != SHORT_IMG)
        return failure(FitsReadStatus::UnsupportedType,
                       path + ": image is not 16-bit (BITPIX " + std::to_string(type) + ")");

    FitsReadResult result;
    FitsImage& image = result.image;
    image.width = static_cast<int>(size[0]);
    image.height = static_cast<int>(size[1]);
    image.samples.resize(static_cast<std::size_t>(image.width) *
                         static_cast<std::size_t>(image.height));
    int anyNull = 0;
    fits_read_img(raw, TUSHORT, 1, static_cast<LONGLONG>(image.samples.size()), nullptr,
                  image.samples.data(), &anyNull, &status);
    if (status != 0) {
        fits_clear_errmsg();
        return failure(FitsReadStatus::ReadFailed, path + ": " + statusText(status));
    }
    return result;
}

}  // namespace vesto
