/*
 * Turns a FITS file held in memory into 16-bit pixels in the caller's buffer, plus the header
 * keywords that describe the picture. readFitsBlob opens the bytes through cfitsio, checks shape,
 * sample type and size against both the buffer and the blob, and only then converts the samples
 * block by block; the header is walked last, on the same open file. cfitsio's calls share a status
 * number and return at once while it holds an error, so several calls can be made in a row and
 * checked together.
 */
#include "driver/indi_fits.h"

#include <fitsio.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace vesto::indi {
namespace {

// As the deleter of a unique_ptr this closes the file on every return after the open. A deleter
// has no way to report a failure, so the status of the close is dropped.
struct FitsCloser {
    void operator()(fitsfile* f) const {
        int status = 0;
        fits_close_file(f, &status);
    }
};

std::string statusText(int status) {
    char text[FLEN_STATUS] = {};
    fits_get_errstatus(status, text);
    return text;
}

// The prefix alone makes the message non-empty, and read() goes by the message, so a frame built
// here counts as refused with width and height left at 0.
FitsBlobFrame refused(std::string message) {
    FitsBlobFrame f;
    f.message = "the camera's frame " + std::move(message);
    return f;
}

// Keywords that describe a file's layout or check its bytes: the file we
// write has its own.
constexpr std::string_view kStructural[] = {"SIMPLE", "BITPIX",   "EXTEND",  "BZERO",
                                            "BSCALE", "PCOUNT",   "GCOUNT",  "END",
                                            "BLANK",  "CHECKSUM", "DATASUM", "CONTINUE"};
// cfitsio's own lines, in every file it makes (ours too).
constexpr std::string_view kLibraryComments[] = {
    "FITS (Flexible Image Transport System) format is defined in 'Astronomy",
    "and Astrophysics', volume 376, page 359; bibcode: 2001A&A...376..359H"};

// NAXIS is matched as a prefix, so that NAXIS1 and NAXIS2 go with it; the names in the list must
// match whole.
bool structural(std::string_view name) {
    if (name.starts_with("NAXIS")) return true;
    return std::find(std::begin(kStructural), std::end(kStructural), name) != std::end(kStructural);
}

// The result is a view into the caller's characters and must not outlive them.
std::string_view trimmedText(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// 'It''s' -> It's; the blanks that pad a string value to eight characters go.
std::string unquoted(std::string_view value) {
    value = trimmedText(value);
    if (value.size() < 2 || value.front() != '\'' || value.back() != '\'')
        return std::string(value);
    std::string text;
    // The loop ends before the closing quote, so value[i + 1] stays inside the view. Of two quotes
    // in a row the first is kept and the second stepped over.
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        text += value[i];
        if (value[i] == '\'' && value[i + 1] == '\'') ++i;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The header's keywords, as the file gives them; a card cfitsio cannot read
// is left out rather than failing the frame.
std::vector<DeviceKeyword> deviceKeywords(fitsfile* file) {
    std::vector<DeviceKeyword> keywords;
    int count = 0, more = 0, status = 0;
    // The count leaves out the END card, and cards are numbered from 1.
    fits_get_hdrspace(file, &count, &more, &status);
    for (int i = 1; i <= count && status == 0; ++i) {
        char name[FLEN_KEYWORD] = {}, value[FLEN_VALUE] = {}, comment[FLEN_COMMENT] = {};
        fits_read_keyn(file, i, name, value, comment, &status);
        if (status != 0) break;
        const std::string_view key = name;
        // Standard FITS names have at most eight characters; cfitsio gives longer ones for
        // HIERARCH cards, which are left out here.
        if (key.empty() || structural(key) || key.size() > 8) continue;
        DeviceKeyword d;
        d.name = key;
        using Kind = DeviceKeyword::Kind;
        // These cards have no value field: cfitsio returns their text as the comment, so it is
        // stored as the value and d.comment stays empty.
        if (key == "COMMENT" || key == "HISTORY") {
            d.kind = key == "COMMENT" ? Kind::Comment : Kind::History;
            d.value = trimmedText(comment);
            if (d.value.empty() ||
                std::find(std::begin(kLibraryComments), std::end(kLibraryComments), d.value) !=
                    std::end(kLibraryComments))
                continue;
            keywords.push_back(std::move(d));
            continue;
        }
        char type = 0;
        // A status of its own, because a card without a value makes the call fail, and an error in
        // the shared status would end the loop.
        int typeStatus = 0;
        if (fits_get_keytype(value, &type, &typeStatus) != 0) continue;  // no value
        // cfitsio's value classes; complex numbers, which no camera writes, are left out.
        constexpr std::pair<char, DeviceKeyword::Kind> kKinds[] = {
            {'C', Kind::Text}, {'L', Kind::Logical}, {'I', Kind::Integer}, {'F', Kind::Real}};
        const auto* kind = std::find_if(std::begin(kKinds), std::end(kKinds),
                                        [&](const auto& k) { return k.first == type; });
        if (kind == std::end(kKinds)) continue;
        d.kind = kind->second;
        // Numbers and logicals stay as the characters on the card, so no digits are lost in a
        // conversion.
        d.value = d.kind == Kind::Text ? unquoted(value) : std::string(trimmedText(value));
        d.comment = trimmedText(comment);
        keywords.push_back(std::move(d));
    }
    fits_clear_errmsg();
    return keywords;
}

}  // namespace

// The order of the checks matters: the sides must be known to be positive before they become
// unsigned, and must fit the buffer before they are multiplied.
FitsBlobFrame readFitsBlob(std::span<const std::uint8_t> blob, std::uint8_t* buffer,
                           std::size_t capacity) {
    if (blob.empty()) return refused("is empty");
    // cfitsio reads from the memory as given; it never writes to a READONLY file.
    void* memory = const_cast<std::uint8_t*>(blob.data());
    // cfitsio keeps the addresses of memory and memorySize, so both are declared before the
    // handle's owner and outlive it.
    std::size_t memorySize = blob.size();
    fitsfile* raw = nullptr;
    int status = 0;
    fits_open_memfile(&raw, "frame.fits", READONLY, &memory, &memorySize, 0, nullptr, &status);
    if (status != 0) {
        fits_clear_errmsg();
        return refused("is not a readable FITS file: " + statusText(status));
    }
    const std::unique_ptr<fitsfile, FitsCloser> file(raw);

    int bitpix = 0, axes = 0;
    LONGLONG size[2] = {0, 0};
    fits_get_img_type(raw, &bitpix, &status);
    fits_get_img_dim(raw, &axes, &status);
    // size has room for two axes and is filled only when there are exactly two; otherwise it stays
    // zero and the check below refuses the image.
    if (status == 0 && axes == 2) fits_get_img_sizell(raw, 2, size, &status);
    if (status != 0) {
        fits_clear_errmsg();
        return refused("is not a readable FITS image: " + statusText(status));
    }
    // Positive sides also keep the buffer check below from dividing by zero.
    if (axes != 2 || size[0] <= 0 || size[1] <= 0)
        return refused("is not a two-dimensional image (" + std::to_string(axes) + " axes)");
    // Floating-point images have a negative BITPIX and end here, so bitpix / 8 below is 1, 2 or 4.
    if (bitpix != BYTE_IMG && bitpix != SHORT_IMG && bitpix != LONG_IMG)
        return refused("has BITPIX " + std::to_string(bitpix) + "; 8, 16 and 32 are read");

    const auto width = static_cast<std::uint64_t>(size[0]);
    const auto height = static_cast<std::uint64_t>(size[1]);
    // For the check below: a buffer of 2,000,000 bytes takes 1,000,000 samples, so a width of 1000
    // allows a height of up to 1000.
    const std::string claimed = std::to_string(width) + " x " + std::to_string(height);
    // Each factor is below 2^63, so the product is checked by division.
    if (width > capacity / 2 || height > capacity / 2 / width)
        return refused("of " + claimed + " pixels does not fit the " + std::to_string(capacity) +
                       "-byte frame buffer");
    LONGLONG headStart = 0, dataStart = 0, dataEnd = 0;
    fits_get_hduaddrll(raw, &headStart, &dataStart, &dataEnd, &status);
    const std::uint64_t dataBytes = width * height * static_cast<std::uint64_t>(bitpix / 8);
    // dataStart is compared with the blob's size first, so that the subtraction cannot wrap round.
    if (status != 0 || dataStart < 0 || static_cast<std::uint64_t>(dataStart) > blob.size() ||
        dataBytes > blob.size() - static_cast<std::uint64_t>(dataStart)) {
        fits_clear_errmsg();
        return refused("claims " + claimed + " pixels (" + std::to_string(dataBytes) +
                       " bytes) but holds " + std::to_string(blob.size()) + " bytes in all");
    }

    // cfitsio converts every sample type to ours; values outside 0...65535
    // come back held at the nearer end, with NUM_OVERFLOW. A chunk at a time
    // through a small block that stays in the cache.
    const std::uint64_t count = width * height;
    constexpr std::uint64_t kChunk = 32768;
    // An image of 100,000 samples is read as three blocks of 32768 and one of 1696; a smaller
    // image gets a block of just its own size.
    std::vector<std::uint16_t> samples(static_cast<std::size_t>(std::min(count, kChunk)));
    for (std::uint64_t first = 0; first < count; first += kChunk) {
        const std::uint64_t n = std::min(kChunk, count - first);
        int anyNull = 0;
        // cfitsio counts samples from 1, hence first + 1.
        fits_read_img(raw, TUSHORT, static_cast<LONGLONG>(first + 1), static_cast<LONGLONG>(n),
                      nullptr, samples.data(), &anyNull, &status);
        // The samples are usable after an overflow, but a status left set would make the next read
        // return at once.
        if (status == NUM_OVERFLOW) status = 0;
        if (status != 0) {
            fits_clear_errmsg();
            return refused("cannot be read: " + statusText(status));
        }
        std::uint8_t* out = buffer + 2 * first;
        const bool spread = bitpix == BYTE_IMG;
        for (std::uint64_t i = 0; i < n; ++i) {
            // Multiplying by 257 repeats the byte in both halves: 1 becomes 257 and 255 becomes
            // 65535.
            const auto v = static_cast<std::uint16_t>(spread ? samples[i] * 257 : samples[i]);
            // Written byte by byte, so the layout does not depend on the processor and the buffer
            // needs no alignment.
            out[2 * i] = static_cast<std::uint8_t>(v & 0xFF);
            out[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
        }
    }
    fits_clear_errmsg();
    FitsBlobFrame frame;
    frame.width = static_cast<int>(width);
    frame.height = static_cast<int>(height);
    frame.bitpix = bitpix;
    frame.keywords = deviceKeywords(raw);
    return frame;
}

}  // namespace vesto::indi
