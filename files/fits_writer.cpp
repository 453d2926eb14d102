#include "files/fits_writer.h"

#include <fitsio.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/app_state.h"
#include "platform/atomic_file.h"

namespace vesto {
namespace {

// Bytes of samples converted and handed to cfitsio at a time: large enough
// that each goes to the disk in one write, small enough to stay in the cache.
constexpr std::size_t kChunkBytes = 1 << 20;
// The probe's image: 10 x 10 samples.
constexpr int kProbeSize = 10;
// Names tried when files keep taking the free name before ours gets it.
constexpr int kClashAttempts = 100;

constexpr std::size_t kBlock = 2880;  // FITS files are made of blocks of this size
constexpr std::size_t kCardBytes = 80;
constexpr std::string_view kEndCard =
    "END                                                                             ";

// cfitsio makes the header, in memory: the bytes then go to the disk through
// a temporary file of our own (see writeFitsFile), followed by the data
// unit. Given a name, cfitsio would create the file itself, following links
// and with no way to make it exclusively.
class HeaderMaker {
public:
    HeaderMaker() = default;
    HeaderMaker(const HeaderMaker&) = delete;
    HeaderMaker& operator=(const HeaderMaker&) = delete;
    ~HeaderMaker() {
        if (file_ != nullptr) {
            // Without data: closing then writes no data unit into the memory
            // file (tens of megabytes of zeros for a large frame).
            int status = 0;
            fits_modify_key_lng(file_, "NAXIS2", 0, "&", &status);
            status = 0;
            fits_close_file(file_, &status);
        }
        std::free(buffer_);
    }

    void create(int& status) {
        size_ = 4 * kBlock;
        buffer_ = std::malloc(size_);
        if (buffer_ == nullptr) {
            status = MEMORY_ALLOCATION;
            return;
        }
        fits_create_memfile(&file_, &buffer_, &size_, kBlock, std::realloc, &status);
        if (status != 0) file_ = nullptr;
    }
    fitsfile* get() const { return file_; }

    // The header as cfitsio writes it to a file: its cards, the END card,
    // and blanks to the end of the last block. Taken as text, so that the
    // memory file never grows to hold the data unit.
    std::string finish(int& status) {
        if (status != 0 || file_ == nullptr) return {};
        char* cards = nullptr;
        int count = 0;
        fits_hdr2str(file_, 0, nullptr, 0, &cards, &count, &status);
        if (status != 0) return {};
        // The cards, the END card last among them.
        std::string header(cards, std::strlen(cards));
        int freed = 0;
        fits_free_memory(cards, &freed);
        if (header.size() % kCardBytes != 0 || !header.ends_with(kEndCard)) {
            status = BAD_HEADER_FILL;
            return {};
        }
        header.resize((header.size() + kBlock - 1) / kBlock * kBlock, ' ');
        return header;
    }

private:
    fitsfile* file_ = nullptr;
    void* buffer_ = nullptr;  // cfitsio moves it as the header grows
    std::size_t size_ = 0;
};

std::string statusText(int status) {
    char text[FLEN_STATUS] = {};
    fits_get_errstatus(status, text);
    return text;
}

bool pathTaken(const std::string& path) {
    std::error_code ec;
    const auto state = std::filesystem::symlink_status(path, ec);
    return !ec && state.type() != std::filesystem::file_type::not_found;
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

// The data unit: the region's samples in the file's byte order, converted a
// chunk at a time and written in large pieces, then zeros to the end of the
// last block (the fill cfitsio writes for an image).
void writeSamples(AtomicFile& out, const FrameRegion& region) {
    const std::size_t width = static_cast<std::size_t>(region.width);
    const std::size_t rowBytes = width * 2;
    const std::size_t frameRowBytes = static_cast<std::size_t>(region.frameWidth) * 2;
    const std::size_t rowsPerChunk = std::max<std::size_t>(1, kChunkBytes / rowBytes);
    // Left uninitialised: every byte is converted before it is written.
    const std::unique_ptr<std::uint8_t[]> chunk(new std::uint8_t[rowsPerChunk * rowBytes]);
    for (std::size_t y = 0;
         y < static_cast<std::size_t>(region.height) && !out.status().failed();) {
        const std::size_t rows =
            std::min(rowsPerChunk, static_cast<std::size_t>(region.height) - y);
        for (std::size_t r = 0; r < rows; ++r) {
            const std::uint8_t* src = region.data +
                                      (static_cast<std::size_t>(region.y) + y + r) * frameRowBytes +
                                      static_cast<std::size_t>(region.x) * 2;
            fitsSampleBytes(src, width, chunk.get() + r * rowBytes);
        }
        out.write(chunk.get(), rows * rowBytes);
        y += rows;
    }
    const std::size_t tail = rowBytes * static_cast<std::size_t>(region.height) % kBlock;
    if (tail != 0) {
        static const std::uint8_t zeros[kBlock] = {};
        out.write(zeros, kBlock - tail);
    }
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

// The file written to the temporary file: cfitsio's header, then the data
// unit. The reason when it could not be, else empty. Keywords cfitsio
// refuses are noted and left out; the rest of the file goes on.
std::string writeFitsBytes(AtomicFile& out, const FrameRegion& region, const FitsHeader& header,
                           std::vector<std::string>& notes) {
    if (out.status().failed()) return std::strerror(out.status().error);
    HeaderMaker maker;
    int status = 0;
    maker.create(status);
    long axes[2] = {region.width, region.height};
    fits_create_img(maker.get(), USHORT_IMG, 2, axes, &status);
    for (const FitsKey& key : header.keys) {
        if (status != 0) break;
        const int keyStatus = writeKey(maker.get(), key);
        if (keyStatus == 0) {
            // cfitsio leaves a remark on its message stack for mixed-case
            // long names ("Presion Time"); it is no error of this file.
            fits_clear_errmsg();
        } else if (isKeywordError(keyStatus)) {
            notes.push_back("Warn:Keyword " + key.name + " not written, " + statusText(keyStatus));
            fits_report_error(stderr, keyStatus);
        } else {
            status = keyStatus;
        }
    }
    const std::string bytes = maker.finish(status);
    if (status != 0) {
        fits_report_error(stderr, status);
        return statusText(status);
    }
    out.write(bytes.data(), bytes.size());
    writeSamples(out, region);
    if (out.status().failed()) return std::strerror(out.status().error);
    return {};
}

// A name longer than its folder allows cannot be saved; the probe says so
// before the user's frame meets it.
bool nameTooLong(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const long most = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t length = path.size() - (slash == std::string::npos ? 0 : slash + 1);
    return most > 0 && length > static_cast<std::size_t>(most);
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
    result.notes = header.notes;
    const auto noteRename = [&] {
        if (result.path != name) result.notes.insert(result.notes.begin(), renameText(result.path));
    };
    if (!regionFits(region)) {
        noteRename();
        return notWritten(result, "the rectangle to write lies outside the frame");
    }
    // Written under a temporary name and given the free name only when
    // complete: a failure or a kill never leaves a torn file there, and a
    // file that takes the name meanwhile is never replaced or removed.
    AtomicFile file(result.path, ReplaceRule::KeepExisting);
    std::string failure = writeFitsBytes(file, region, header, result.notes);
    if (failure.empty()) {
        FileOutcome done = file.commit();
        for (int attempt = 0; done.error == EEXIST && attempt < kClashAttempts; ++attempt) {
            result.path = freeFileName(result.path);
            done = file.commitAs(result.path);
        }
        if (done.failed()) failure = std::strerror(done.error);
    }
    noteRename();
    if (!failure.empty()) return notWritten(result, failure);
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
        result.message = name + ": the test file " + probe + " is in the way";
        return result;
    }
    if (nameTooLong(probe)) {
        result.message = name + ": " + std::strerror(ENAMETOOLONG);
        return result;
    }
    // The probe file is a temporary file that is never given the probe name:
    // a run killed while probing leaves nothing at that name to fail every
    // later probe, only a hidden partial file.
    AtomicFile file(probe, ReplaceRule::KeepExisting);
    FrameRegion region;
    region.data = CaptureBuffer;
    region.frameWidth = region.width = kProbeSize;
    region.frameHeight = region.height = kProbeSize;
    std::vector<std::string> notes;
    std::string failure = writeFitsBytes(
        file, region, buildFitsHeader(frameHeaderFromApp(), FrameDescription{}, {}), notes);
    if (failure.empty() && file.flush().failed()) failure = std::strerror(file.status().error);
    if (!failure.empty()) {
        result.message = name + ": " + failure;
        return result;
    }
    result.outcome = ProbeOutcome::Writable;
    return result;
}

}  // namespace vesto
