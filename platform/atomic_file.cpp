#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace vesto {
namespace {

// Symbolic links followed before a chain counts as a loop (the kernel's own limit).
constexpr int kMaxLinks = 40;
// How much of the target's name the temporary name repeats, so a reader of
// the folder sees whose it is; the rest is random.
constexpr std::size_t kNameHint = 64;
constexpr int kRandomLetters = 8;
constexpr int kNameAttempts = 100;

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    return path.substr(0, slash + 1);  // with its slash; "/" for the root
}

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string randomLetters() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::array<unsigned char, kRandomLetters> bytes{};
    if (::getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
        std::random_device device;
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(device());
    }
    std::string text;
    for (const unsigned char b : bytes) text += kLetters[b % (sizeof kLetters - 1)];
    return text;
}

FileOutcome outcome(const std::string& path, int error) {
    return {error, path + ": " + std::strerror(error)};
}

// Waits for the folder's entry of a renamed file to reach the disk as well.
// Best effort: the file itself is already safe, and some file systems
// refuse to flush a folder.
void flushFolder(const std::string& path) {
    const std::string folder = folderOf(path);
    const int fd = ::open(folder.empty() ? "." : folder.c_str(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Gives the finished temporary file the name, never over a file already
// there. renameat2 does it in one step; where the file system cannot, a
// hard link does the same; where links are refused too (FAT), a check just
// before the rename narrows the window to nothing a person could hit.
int renameKeepingExisting(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno == EEXIST) return EEXIST;
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

LinkTarget resolveLinks(const std::string& path) {
    LinkTarget result{path, {}};
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat st {};
        if (::lstat(result.path.c_str(), &st) != 0) {
            if (errno != ENOENT) result.outcome = outcome(path, errno);
            return result;  // a name still to be made
        }
        if (!S_ISLNK(st.st_mode)) return result;
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(result.path.c_str(), link.data(), link.size());
        if (n < 0) {
            result.outcome = outcome(path, errno);
            return result;
        }
        link.resize(static_cast<std::size_t>(n));
        result.path = link.starts_with('/') ? link : folderOf(result.path) + link;
    }
    result.outcome = outcome(path, ELOOP);
    return result;
}

AtomicFile::AtomicFile(const std::string& target, ReplaceRule rule) : target_(target), rule_(rule) {
    if (rule_ == ReplaceRule::ReplaceLinkTarget) {
        LinkTarget resolved = resolveLinks(target);
        if (resolved.outcome.failed()) {
            status_ = resolved.outcome;
            return;
        }
        target_ = resolved.path;
    }
    const std::string name = fileNameOf(target_);
    if (name.empty()) {
        status_ = outcome(target, EISDIR);
        return;
    }
    if (rule_ != ReplaceRule::KeepExisting) {
        struct stat st {};
        if (::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            targetMode_ = static_cast<int>(st.st_mode & 07777);
    }
    // Hidden, named after the target, and unguessable; O_EXCL with O_NOFOLLOW
    // makes a new file or fails, whatever already stands at the name.
    const std::string stem = folderOf(target_) + "." + name.substr(0, kNameHint) + ".";
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temp_ = stem + randomLetters() + ".part";
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0) break;
        if (errno != EEXIST) break;
    }
    if (fd_ < 0) {
        const int error = errno;
        temp_.clear();
        status_ = outcome(target, error);
        return;
    }
    if (targetMode_ >= 0) ::fchmod(fd_, static_cast<mode_t>(targetMode_));
}

AtomicFile::~AtomicFile() {
    discard();
}

FileOutcome AtomicFile::fail(const std::string& what, int error) {
    if (!status_.failed()) status_ = outcome(what, error);
    return status_;
}

const FileOutcome& AtomicFile::write(const void* data, std::size_t size) {
    if (status_.failed()) return status_;
    if (fd_ < 0) {
        fail(target_, EBADF);
        return status_;
    }
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(target_, errno);
            return status_;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return status_;
}

// Flushes and closes once; the descriptor is closed whatever the flush says.
void AtomicFile::finish() {
    if (finished_ || fd_ < 0) return;
    finished_ = true;
    const int flushed = ::fsync(fd_);
    const int flushError = errno;
    const int closed = ::close(fd_);
    const int closeError = errno;
    fd_ = -1;
    if (flushed != 0)
        fail(target_, flushError);
    else if (closed != 0)
        fail(target_, closeError);
}

void AtomicFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

const FileOutcome& AtomicFile::flush() {
    if (!status_.failed() && fd_ < 0 && !finished_) fail(target_, EBADF);
    finish();
    return status_;
}

const FileOutcome& AtomicFile::commit() {
    return commitAs(target_);
}

const FileOutcome& AtomicFile::commitAs(const std::string& target) {
    if (status_.failed() || committed_) return status_;
    if (fileNameOf(target).empty() || folderOf(target) != folderOf(target_)) {
        // The temporary file lives in the target's folder; another folder
        // would make the rename a copy that can tear.
        fail(target, EXDEV);
        discard();
        return status_;
    }
    finish();
    if (status_.failed()) {
        discard();
        return status_;
    }
    const int error = rule_ == ReplaceRule::KeepExisting
                          ? renameKeepingExisting(temp_, target)
                          : (std::rename(temp_.c_str(), target.c_str()) == 0 ? 0 : errno);
    if (error == EEXIST && rule_ == ReplaceRule::KeepExisting) {
        // The temporary file stays for a commit under another name.
        lastClash_ = outcome(target, EEXIST);
        return lastClash_;
    }
    if (error != 0) {
        fail(target, error);
        discard();
        return status_;
    }
    committed_ = true;
    target_ = target;
    temp_.clear();
    flushFolder(target);
    return status_;
}

FileOutcome writeFileAtomically(const std::string& target, std::string_view bytes,
                                ReplaceRule rule) {
    AtomicFile file(target, rule);
    file.write(bytes.data(), bytes.size());
    return file.commit();
}

}  // namespace vesto
