#include "files/fits_writer.h"

#include <fitsio.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/app_state.h"

namespace vesto {
namespace {

// Bytes of samples converted and handed to cfitsio at a time: large enough
// that each goes to the disk in one write, small enough to stay in the cache.
constexpr std::size_t kChunkBytes = 1 << 20;

// Owns an open cfitsio file; closes it on every path out.
class FitsFile {
public:
    FitsFile() = default;
    FitsFile(const FitsFile&) = delete;
    FitsFile& operator=(const FitsFile&) = delete;
    ~FitsFile() {
        int status = 0;
        close(status);
    }

    // cfitsio takes the name as it stands, but drops leading blanks; a
    // relative name is anchored to the current folder so none is lost.
    void create(const std::string& path, int& status) {
        const std::string literal = path.starts_with('/') ? path : "./" + path;
        fits_create_diskfile(&file_, literal.c_str(), &status);
        if (status != 0) file_ = nullptr;
    }
    fitsfile* get() const { return file_; }
    bool isOpen() const { return file_ != nullptr; }

    // Flushes and closes; status tells whether the last bytes reached the file.
    void close(int& status) {
        if (file_ == nullptr) return;
        fits_close_file(file_, &status);
        file_ = nullptr;
    }

private:
    fitsfile* file_ = nullptr;
};

std::string statusText(int status) {
    char text[FLEN_STATUS] = {};
    fits_get_errstatus(status, text);
    return text;
}

// A failed call keeps the first failure's status and the system's reason.
struct Failure {
    int status = 0;
    int osError = 0;

    // Call before a step; errno then belongs to it.
    static void begin() { errno = 0; }
    void check(int stepStatus) {
        if (status != 0 || stepStatus == 0) return;
        status = stepStatus;
        osError = errno;
    }
    std::string reason() const {
        std::string text = statusText(status);
        if (osError != 0) text += ": " + std::string(std::strerror(osError));
        return text;
    }
};

bool pathTaken(const std::string& path) {
    std::error_code ec;
    const auto state = std::filesystem::symlink_status(path, ec);
    return !ec && state.type() != std::filesystem::file_type::not_found;
}

void removeFile(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

// Keyword errors (cfitsio's 2xx) refuse one card; the file goes on.
bool isKeywordError(int status) {
    return status >= 200 && status < 300;
}

int writeKey(fitsfile* file, const FitsKey& key) {
    int status = 0;
    char* name = const_cast<char*>(key.name.c_str());
    const char* comment = key.comment.c_str();
    switch (key.type) {
        case FitsKeyType::String:
            fits_update_key(file, TSTRING, name, const_cast<char*>(key.text.c_str()), comment,
                            &status);
            break;
        case FitsKeyType::Integer: {
            LONGLONG value = key.integer;
            fits_update_key(file, TLONGLONG, name, &value, comment, &status);
            break;
        }
        case FitsKeyType::Double: {
            double value = key.number;
            fits_update_key(file, TDOUBLE, name, &value, comment, &status);
            break;
        }
        case FitsKeyType::Logical: {
            int value = key.logical ? 1 : 0;
            fits_update_key(file, TLOGICAL, name, &value, comment, &status);
            break;
        }
        case FitsKeyType::History:
            fits_write_history(file, key.text.c_str(), &status);
            break;
        case FitsKeyType::Comment:
            fits_write_comment(file, key.text.c_str(), &status);
            break;
    }
    return status;
}

// The samples go to cfitsio as the finished bytes of the data unit, a chunk
// at a time. fits_write_img would convert them itself, but it hands them to
// the disk 28,800 bytes at a time, which takes twice as long as the write of
// the same bytes in large pieces; the byte writer passes each chunk on whole.
int writeSamples(fitsfile* file, const FrameRegion& region) {
    const std::size_t width = static_cast<std::size_t>(region.width);
    const std::size_t rowBytes = width * 2;
    const std::size_t frameRowBytes = static_cast<std::size_t>(region.frameWidth) * 2;
    const std::size_t rowsPerChunk = std::max<std::size_t>(1, kChunkBytes / rowBytes);
    // Left uninitialised: every byte is converted before it is written.
    const std::unique_ptr<std::uint8_t[]> chunk(new std::uint8_t[rowsPerChunk * rowBytes]);
    int status = 0;
    LONGLONG first = 1;
    for (std::size_t y = 0; y < static_cast<std::size_t>(region.height) && status == 0;) {
        const std::size_t rows =
            std::min(rowsPerChunk, static_cast<std::size_t>(region.height) - y);
        for (std::size_t r = 0; r < rows; ++r) {
            const std::uint8_t* src = region.data +
                                      (static_cast<std::size_t>(region.y) + y + r) * frameRowBytes +
                                      static_cast<std::size_t>(region.x) * 2;
            fitsSampleBytes(src, width, chunk.get() + r * rowBytes);
        }
        const auto bytes = static_cast<LONGLONG>(rows * rowBytes);
        fits_write_tblbytes(file, 1, first, bytes, chunk.get(), &status);
        first += bytes;
        y += rows;
    }
    return status;
}

std::string joined(const std::vector<std::string>& notes) {
    std::string text;
    for (const std::string& note : notes) text += (text.empty() ? "" : "; ") + note;
    return text;
}

FitsWriteResult notWritten(FitsWriteResult result, const std::string& why) {
    result.outcome = FitsWriteOutcome::NotWritten;
    result.notes.insert(result.notes.begin(),
                        "Error:File not written " + result.path + " (" + why + ")");
    result.message = joined(result.notes);
    return result;
}

bool regionFits(const FrameRegion& r) {
    return r.data != nullptr && r.frameWidth > 0 && r.frameHeight > 0 && r.width > 0 &&
           r.height > 0 && r.x >= 0 && r.y >= 0 && r.x + r.width <= r.frameWidth &&
           r.y + r.height <= r.frameHeight;
}

}  // namespace

// Decoded samples are low byte first; the file holds sample - 32768 as a
// signed big-endian value: the sample rotated by a byte with the top bit of
// its high byte flipped. On a little-endian machine 16 samples are converted
// at a time in one vector (GCC and Clang vector extensions).
#if defined(__GNUC__)
using SampleVector = std::uint16_t __attribute__((vector_size(32)));
#endif

void fitsSampleBytes(const std::uint8_t* src, std::size_t count, std::uint8_t* dst) {
    std::size_t i = 0;
#if defined(__GNUC__)
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::size_t kLanes = sizeof(SampleVector) / 2;
        for (; i + kLanes <= count; i += kLanes) {
            SampleVector v;
            std::memcpy(&v, src + 2 * i, sizeof v);
            v = ((v << 8) | (v >> 8)) ^ 0x0080;
            std::memcpy(dst + 2 * i, &v, sizeof v);
        }
    }
#endif
    for (; i < count; ++i) {
        dst[2 * i] = static_cast<std::uint8_t>(src[2 * i + 1] ^ 0x80u);
        dst[2 * i + 1] = src[2 * i];
    }
}

std::string insertClashSuffix(const std::string& name) {
    const std::size_t slash = name.find_last_of('/');
    const std::size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot < fileStart) return name + "-2";
    return name.substr(0, dot) + "-2" + name.substr(dot);
}

std::string freeFileName(const std::string& name) {
    std::string free = name;
    while (pathTaken(free)) free = insertClashSuffix(free);
    return free;
}

std::string renameText(const std::string& newName) {
    return "Warn:File exist.Automatic Rename " + newName;
}

FitsWriteResult writeFitsFile(const std::string& name, const FrameRegion& region,
                              const FitsHeader& header) {
    FitsWriteResult result;
    result.path = freeFileName(name);
    if (result.path != name) result.notes.push_back(renameText(result.path));
    result.notes.insert(result.notes.end(), header.notes.begin(), header.notes.end());
    if (!regionFits(region))
        return notWritten(result, "the rectangle to write lies outside the frame");

    Failure failure;
    FitsFile file;
    Failure::begin();
    int status = 0;
    file.create(result.path, status);
    failure.check(status);
    if (file.isOpen()) {
        long axes[2] = {region.width, region.height};
        Failure::begin();
        fits_create_img(file.get(), USHORT_IMG, 2, axes, &status);
        failure.check(status);
        for (const FitsKey& key : header.keys) {
            if (failure.status != 0) break;
            Failure::begin();
            const int keyStatus = writeKey(file.get(), key);
            if (keyStatus == 0) {
                // cfitsio leaves a remark on its message stack for mixed-case
                // long names ("Presion Time"); it is no error of this file.
                fits_clear_errmsg();
                continue;
            }
            if (isKeywordError(keyStatus)) {
                result.notes.push_back("Warn:Keyword " + key.name + " not written, " +
                                       statusText(keyStatus));
                fits_report_error(stderr, keyStatus);
                continue;
            }
            failure.check(keyStatus);
        }
        if (failure.status == 0) {
            Failure::begin();
            failure.check(writeSamples(file.get(), region));
        }
        Failure::begin();
        int closeStatus = failure.status;  // a failed file still gets closed
        file.close(closeStatus);
        failure.check(closeStatus);
    }
    if (failure.status != 0) {
        fits_report_error(stderr, failure.status);
        // The name was free a moment ago: whatever stands there now is ours.
        if (pathTaken(result.path)) removeFile(result.path);
        return notWritten(result, failure.reason());
    }
    result.outcome = FitsWriteOutcome::Written;
    result.message = joined(result.notes);
    return result;
}

FitsWriteResult WriteFits(const std::string& name, const std::uint8_t* data,
                          const FitsSaveOptions& options) {
    FrameRegion region;
    region.data = data;
    region.frameWidth = App.FrameWidth;
    region.frameHeight = App.FrameHeight;
    if (options.imageAreaOnly) {
        region.x = App.FrameAreaX;
        region.y = App.FrameAreaY;
        region.width = App.FrameAreaWidth;
        region.height = App.FrameAreaHeight;
    } else {
        region.width = App.FrameWidth;
        region.height = App.FrameHeight;
    }
    FrameDescription description;
    description.binning = App.BinMode;
    description.darkFrame = options.darkFrame;
    // The display shows colour only at 1x1; the file then says how to.
    if (options.colorCamera && App.BinMode == 1)
        description.bayer = bayerLayout(App.ModelName, region.x, region.y);
    return writeFitsFile(name, region,
                         buildFitsHeader(frameHeaderFromApp(), description, options.userKeywords));
}

FitsWriteResult WriteFitsPlain(const std::string& name, int width, int height,
                               const std::uint8_t* data, const FitsPlainOptions& options) {
    FrameRegion region;
    region.data = data;
    region.frameWidth = region.width = width;
    region.frameHeight = region.height = height;
    FrameDescription description;
    description.binning = options.binning;
    description.darkFrame = options.darkFrame;
    return writeFitsFile(name, region, buildFitsHeader(frameHeaderFromApp(), description, {}));
}

ProbeResult ProbeSaveLocation(const std::string& name) {
    ProbeResult result;
    const std::string probe = name + ".NVX";
    if (pathTaken(probe)) {
        result.outcome = ProbeOutcome::ProbeFileExists;
        result.message = probe + " already exists";
        return result;
    }
    const FitsWriteResult written = WriteFitsPlain(probe, 10, 10, CaptureBuffer);
    // A clash rename would mean another program made the probe name meanwhile.
    if (written.written() && written.path != probe) removeFile(written.path);
    if (!written.written() || written.path != probe) {
        result.message = written.written() ? probe + " appeared while probing" : written.message;
        return result;
    }
    std::error_code ec;
    std::filesystem::remove(probe, ec);
    if (ec || pathTaken(probe)) {
        result.message = "cannot remove " + probe + ": " + ec.message();
        return result;
    }
    result.outcome = ProbeOutcome::Writable;
    return result;
}

}  // namespace vesto
