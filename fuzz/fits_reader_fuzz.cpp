// libFuzzer: the FITS reader behind vesto-cli stats and render, on any bytes.
// Whatever the header claims, the reader refuses or reads what the file
// holds; it never aborts, never allocates more than the file could fill,
// and says why in one line. The bytes go through a file, as the program
// reads them (cfitsio's own reader of files in memory trusts the header
// further than its reader of disk files does).
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/fits_reader.h"

namespace {

const std::string& scratchFile() {
    static const std::string path = [] {
        // In memory where the system offers it: a disk file truncated a
        // million times is slow.
        const char* folder = std::getenv("TMPDIR");
        std::string p = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                        : folder && *folder             ? folder
                                                        : "/tmp";
        p += "/vesto-fits-fuzz-" + std::to_string(::getpid()) + ".fit";
        std::atexit([] { ::unlink(scratchFile().c_str()); });
        return p;
    }();
    return path;
}

bool put(const std::uint8_t* data, std::size_t size) {
    const int fd = ::open(scratchFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool whole = true;
    for (std::size_t done = 0; whole && done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        whole = n > 0;
        if (whole) done += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0 && whole;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!put(data, size)) std::abort();
    const vesto::FitsReadResult r = vesto::readFitsImage(scratchFile());
    if (r.message.find('\n') != std::string::npos) __builtin_trap();
    if (r.status != vesto::FitsReadStatus::Read) {
        if (r.message.empty() || !r.image.samples.empty()) __builtin_trap();
        return 0;
    }
    const auto samples =
        static_cast<std::size_t>(r.image.width) * static_cast<std::size_t>(r.image.height);
    if (r.image.width <= 0 || r.image.height <= 0 || r.image.samples.size() != samples ||
        2 * samples > size)
        __builtin_trap();
    return 0;
}
