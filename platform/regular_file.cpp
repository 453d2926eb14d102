/*
 * Reads whole regular files up to a byte limit, and checks names for reading or writing without
 * opening them. A read looks at the name with stat, opens it, then repeats the type check on the
 * descriptor, so what is read is what was checked. Failures come back as a status and a message,
 * except a missing file, which carries no message.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vesto {
namespace {

FileRead refused(FileReadStatus status, const std::string& path, const std::string& why) {
    FileRead r;
    r.status = status;
    r.message = path + ": " + why;
    return r;
}

// Why a file that is not regular is not read; a folder keeps the system's words.
std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return std::strerror(EISDIR);
    if (S_ISFIFO(mode)) return "a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a regular file";
    if (S_ISSOCK(mode)) return "a socket, not a regular file";
    return "not a regular file";
}

std::string tooLarge(std::size_t maxBytes) {
    return "larger than " + std::to_string(maxBytes) + " bytes, not read";
}

FileRead readOpened(int fd, const std::string& path, std::size_t maxBytes) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return refused(FileReadStatus::CannotRead, path, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return refused(FileReadStatus::NotRegular, path, kindOf(st.st_mode));
    // Room for one byte more than allowed tells a file that grew past the limit.
    FileRead result;
    std::size_t done = 0;
    // The reported size is only a first guess, capped at the limit. With a limit of 100, a 40-byte
    // file gets 41 bytes of room, so the read that finds its end needs no growth; a 500-byte one
    // gets 101.
    result.bytes.resize(std::min(static_cast<std::size_t>(st.st_size), maxBytes) + 1);
    while (true) {
        // A full buffer does not mean the end of the file. Past the limit the file is refused;
        // otherwise the room doubles, up to one byte over the limit. Without this, read would be
        // asked for zero bytes, and its result 0 would pass for the end.
        if (done == result.bytes.size()) {
            if (done > maxBytes) return refused(FileReadStatus::TooLarge, path, tooLarge(maxBytes));
            result.bytes.resize(std::min(2 * done, maxBytes + 1));
        }
        const ssize_t n = ::read(fd, result.bytes.data() + done, result.bytes.size() - done);
        // A signal came before any byte was read, so the same read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refused(FileReadStatus::CannotRead, path, std::strerror(errno));
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    result.bytes.resize(done);
    result.status = FileReadStatus::Read;
    return result;
}

}  // namespace

FileRead checkRegularFile(const std::string& path, std::size_t maxBytes) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return {};
        return refused(FileReadStatus::CannotRead, path, std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) return refused(FileReadStatus::NotRegular, path, kindOf(st.st_mode));
    if (static_cast<std::size_t>(st.st_size) > maxBytes)
        return refused(FileReadStatus::TooLarge, path, tooLarge(maxBytes));
    FileRead fine;
    fine.status = FileReadStatus::Read;
    return fine;
}

std::string outputNameProblem(const std::string& name) {
    if (name.empty()) return "an empty name, not a file name";
    if (name.back() == '/') return "a folder, not a file";
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return "a folder, not a file";
        return S_ISREG(st.st_mode) ? std::string() : kindOf(st.st_mode);
    }
    // Only a missing name or a broken folder part makes the folder worth a look. After other
    // errors, such as a refused permission, no problem is reported here.
    if (errno != ENOENT && errno != ENOTDIR) return {};
    const std::size_t slash = name.find_last_of('/');
    // For out.fit the folder is ".", for /out.fit it is "/", and for a/b/out.fit it is a/b.
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : name.substr(0, slash);
    if (::stat(folder.c_str(), &st) != 0) {
        if (errno == ENOENT) return "the folder " + folder + " does not exist";
        if (errno == ENOTDIR) return folder + " is not a folder";
        return {};
    }
    if (!S_ISDIR(st.st_mode)) return folder + " is not a folder";
    return {};
}

FileRead readRegularFile(const std::string& path, std::size_t maxBytes) {
    // Looked at before it is opened: opening a FIFO waits for a writer, and
    // opening some devices does something.
    if (FileRead look = checkRegularFile(path, maxBytes); !look.read()) return look;

    // Something swapped in since is caught by a second look at what was
    // opened, and O_NONBLOCK keeps even that open from waiting.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return {};
        return refused(FileReadStatus::CannotRead, path, std::strerror(errno));
    }
    // readOpened leaves the descriptor open whatever its result, so it is closed once, here.
    FileRead result = readOpened(fd, path, maxBytes);
    ::close(fd);
    return result;
}

}  // namespace vesto
