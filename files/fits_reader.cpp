/*
 * Loads one two-dimensional 16-bit primary image from disk into memory and turns every refusal
 * into a status with a message. Control runs from a check of the path, through cfitsio's open, to
 * checks of the sample type and the claimed size, and only then to allocation and reading. cfitsio
 * carries an error status from call to call and keeps its messages on a stack shared by the whole
 * process, so the failure paths that follow a cfitsio error clear that stack.
 */
#include "files/fits_reader.h"

#include <fitsio.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace vesto {
namespace {

// Closes with a status of its own, because cfitsio's close result has nowhere to go from a
// destructor.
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

// The image stays at its default, 0 x 0 with no samples.
FitsReadResult failure(FitsReadStatus status, std::string message) {
    FitsReadResult r;
    r.status = status;
    r.message = std::move(message);
    return r;
}

// "BITPIX 16 with BZERO 0 and BSCALE 2": the header's own words for its
// samples, the scaling only when there is one.
std::string sampleTypeText(fitsfile* raw, int bitpix) {
    double zero = 0, scale = 1;
    int status = 0;
    if (fits_read_key(raw, TDOUBLE, "BZERO", &zero, nullptr, &status) != 0) zero = 0;
    // A missing BZERO leaves status set, and cfitsio calls return at once on a nonzero status, so
    // without this reset BSCALE would not be looked up.
    status = 0;
    if (fits_read_key(raw, TDOUBLE, "BSCALE", &scale, nullptr, &status) != 0) scale = 1;
    fits_clear_errmsg();
    std::string text = "the image is BITPIX " + std::to_string(bitpix);
    if (zero != 0 || scale != 1) {
        char scaling[96];
        std::snprintf(scaling, sizeof scaling, " with BZERO %.10g and BSCALE %.10g", zero, scale);
        text += scaling;
    }
    return text;
}

// The primary image of an open file of fileBytes bytes.
FitsReadResult readOpened(fitsfile* raw, std::uint64_t fileBytes, const std::string& name) {
    // Takes ownership first, so that each early return below closes the file.
    const FitsHandle file(raw);
    int status = 0;
    int type = 0, bitpix = 0, axes = 0;
    LONGLONG size[2] = {0, 0};
    // The equivalent type has the scaling worked in: BITPIX 16 with BZERO 32768 comes back as
    // USHORT_IMG. The plain BITPIX is fetched as well, for the size of a stored sample.
    fits_get_img_equivtype(raw, &type, &status);
    fits_get_img_type(raw, &bitpix, &status);
    fits_get_img_dim(raw, &axes, &status);
    // size has room for two axes, so it is filled only when there are exactly two.
    if (status == 0 && axes == 2) fits_get_img_sizell(raw, 2, size, &status);
    if (status != 0) {
        fits_clear_errmsg();
        return failure(FitsReadStatus::NotAnImage, name + ": " + statusText(status));
    }
    if (axes != 2 || size[0] <= 0 || size[1] <= 0)
        return failure(FitsReadStatus::NotAnImage,
                       name + ": primary HDU is not a two-dimensional image");
    if (type != USHORT_IMG && type != SHORT_IMG)
        return failure(FitsReadStatus::UnsupportedType,
                       name + ": " + sampleTypeText(raw, bitpix) +
                           ", not 16-bit samples (BITPIX 16, BZERO 0 or 32768, BSCALE 1)");

    // The claims, before anything is allocated: a size no frame comes near
    // (which also keeps width x height from overflowing), and a data unit
    // that lies inside the file.
    const auto width = static_cast<std::uint64_t>(size[0]);
    const auto height = static_cast<std::uint64_t>(size[1]);
    const std::string claimed = std::to_string(width) + " x " + std::to_string(height);
    // Dividing avoids a product that could overflow; width is above zero here. For a width of 4144
    // the limit of 268435456 samples allows a height of up to 64776.
    if (width > kMaxFitsSamples || height > kMaxFitsSamples / width)
        return failure(FitsReadStatus::BadSize,
                       name + ": the header claims " + claimed + " samples, more than the " +
                           std::to_string(kMaxFitsSamples) + " of any frame");
    LONGLONG headStart = 0, dataStart = 0, dataEnd = 0;
    fits_get_hduaddrll(raw, &headStart, &dataStart, &dataEnd, &status);
    const std::uint64_t dataBytes = width * height * static_cast<std::uint64_t>(bitpix / 8);
    // The start is compared first, so the unsigned subtraction cannot wrap. With data starting at
    // 2880 in a file of 3000 bytes, 120 bytes remain and a 10 x 10 image of 200 bytes is refused.
    if (status != 0 || dataStart < 0 || static_cast<std::uint64_t>(dataStart) > fileBytes ||
        dataBytes > fileBytes - static_cast<std::uint64_t>(dataStart)) {
        fits_clear_errmsg();
        return failure(FitsReadStatus::BadSize, name + ": the header claims " + claimed +
                                                    " samples (" + std::to_string(dataBytes) +
                                                    " bytes), the file holds " +
                                                    std::to_string(fileBytes) + " bytes in all");
    }

    FitsReadResult result;
    FitsImage& image = result.image;
    // Neither side exceeds 2^28 by now, so both fit an int.
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.samples.resize(width * height);
    int anyNull = 0;
    // Elements count from 1, and the null pointer for the null value turns off the check for
    // undefined samples.
    fits_read_img(raw, TUSHORT, 1, static_cast<LONGLONG>(image.samples.size()), nullptr,
                  image.samples.data(), &anyNull, &status);
    if (status != 0) {
        fits_clear_errmsg();
        return failure(FitsReadStatus::ReadFailed, name + ": " + statusText(status));
    }
    return result;
}

}  // namespace

FitsReadResult readFitsImage(const std::string& path) {
    // A FIFO or a device would be read without end, or not at all.
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file is accepted.
    if (::stat(path.c_str(), &st) != 0)
        return failure(FitsReadStatus::CannotOpen,
                       "cannot open " + path + " as FITS: " + std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return failure(FitsReadStatus::CannotOpen,
                       "cannot open " + path + " as FITS: not a regular file");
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
    // From here the handle belongs to readOpened, which closes it on success and failure alike.
    return readOpened(raw, static_cast<std::uint64_t>(st.st_size), path);
}

}  // namespace vesto
