/*
 * Keeps a text log that brackets each frame write of a plan, and reads it back to find how many
 * frames are done. start writes the two head lines and resume opens the file for appending;
 * writeJournaledFrame then adds a pending line, writes the frame and adds a saved line, in that
 * order. readPlanJournal replays those lines into framesDone, the number of leading frames a
 * resumed run can skip. finish deletes the log, while destroying the object only closes it.
 */
#include "automation/plan_journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "automation/plan_run.h"
#include "platform/regular_file.h"

namespace vesto {
namespace {

// A journal of a plan of a million frames stays well below this.
constexpr std::size_t kMaxJournalBytes = 256u << 20;
// The temporary name of a file repeats this much of its name (atomic_file.cpp).
constexpr std::size_t kTempNameHint = 64;
// Must match the random part of the temporary names, or removeStaleFrameParts no longer recognises
// them.
constexpr std::size_t kTempRandomLetters = 8;

// The product wraps modulo 2^64, which is defined for unsigned types. The cast to unsigned char
// stops bytes above 127 from being sign-extended into the high bits. A changed constant gives
// scripts new identities, so journals already on disk would no longer match.
std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t hash = 1469598103934665603ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// lstat does not follow links, so a symbolic link counts as existing even when its target is gone.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The number must fill the whole text: "12x", an empty text, a leading space and a value too large
// for long long all fail, and so does "-5". out may have been changed even when the result is
// false.
bool parseCount(std::string_view text, long long& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && out >= 0;
}

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

// The spaces keep neighbouring numbers apart, so 1 and 12 do not hash like 11 and 2. Disabled
// lines count too, so switching a line on or off makes another plan. 16 hex digits and the closing
// zero fill the 17 bytes of hex.
std::string planIdentity(const PlanScript& script) {
    std::string text = script.fileHead + "\n" + std::to_string(script.loop) + " " +
                       std::to_string(script.total) + "\n";
    for (const PlanLine& l : script.lines)
        text += std::to_string(l.enabled) + " " + std::to_string(l.bin) + " " +
                std::to_string(l.expMs) + " " + std::to_string(l.repeat) + " " +
                std::to_string(l.color) + " " + std::to_string(l.delayS) + "\n";
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a(text)));
    return hex;
}

// Only a missing file leaves present false. One that is there but cannot be read or understood
// comes back present with a message, so the caller can tell a damaged journal from none.
PlanJournalState readPlanJournal(const std::string& path) {
    PlanJournalState state;
    const FileRead file = readRegularFile(path, kMaxJournalBytes);
    if (file.status == FileReadStatus::Missing) return state;
    state.present = true;
    if (!file.read()) {
        state.message = file.message;
        return state;
    }
    std::string_view text = file.bytes;
    std::vector<std::string_view> lines;
    // The lines are views into file.bytes, which has to outlive them.
    for (std::size_t end; (end = text.find('\n')) != std::string_view::npos;) {
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    // What is left without "\n" is a line a crash tore: ignored.
    if (lines.size() < 2 || lines[0] != kPlanJournalMagic) {
        state.message = path + ": not a plan journal";
        return state;
    }
    {
        std::string_view plan = lines[1];
        // The search starts behind "plan ". With a 16-digit identity in columns 5 to 20 the space
        // is found at 21, and the count is what follows it.
        const std::size_t space = plan.find(' ', 5);
        if (plan.substr(0, 5) != "plan " || space == std::string_view::npos ||
            !parseCount(plan.substr(space + 1), state.planFrames)) {
            state.message = path + ": line 2 is not \"plan <identity> <frames>\"";
            return state;
        }
        state.identity = std::string(plan.substr(5, space - 5));
    }
    long long pendingOrdinal = -1;
    std::string pendingPath;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        // Only the first two spaces separate fields, so a path may contain spaces itself.
        const std::size_t first = line.find(' ');
        const std::size_t second =
            first == std::string_view::npos ? first : line.find(' ', first + 1);
        long long ordinal = 0;
        if (second == std::string_view::npos ||
            !parseCount(line.substr(first + 1, second - first - 1), ordinal)) {
            state.message = path + ": line " + std::to_string(i + 1) + " cannot be read";
            return state;
        }
        const std::string_view kind = line.substr(0, first);
        const std::string file = std::string(line.substr(second + 1));
        // A later pending line replaces an earlier one, as when a resumed run tries the same frame
        // again. Saved lines must count up from 0 without a gap, because framesDone can only
        // describe an unbroken run of frames.
        if (kind == "pending") {
            pendingOrdinal = ordinal;
            pendingPath = file;
        } else if (kind == "saved" && ordinal == state.framesDone) {
            state.framesDone = ordinal + 1;
            state.savedPaths.push_back(file);
            pendingOrdinal = -1;
        } else {
            state.message = path + ": line " + std::to_string(i + 1) + " is out of order";
            return state;
        }
    }
    // After "saved 4" and "pending 5" with the file in place, framesDone goes from 5 to 6. Without
    // the file it stays 5 and frame 5 is taken again. The -1 left by a saved line never matches.
    if (pendingOrdinal == state.framesDone && exists(pendingPath)) {
        state.framesDone += 1;
        state.savedPaths.push_back(pendingPath);
    }
    return state;
}

PlanJournal::~PlanJournal() {
    if (fd_ >= 0) ::close(fd_);
}

// The old descriptor is closed before the file is replaced, and resume then opens the new one, so
// no line goes to the replaced file.
FileOutcome PlanJournal::start(const std::string& path, const PlanScript& script) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    const std::string head = std::string(kPlanJournalMagic) + "\nplan " + planIdentity(script) +
                             " " + std::to_string(planFrameCount(script)) + "\n";
    const FileOutcome written = writeFileAtomically(path, head, ReplaceRule::Replace);
    if (written.failed()) return written;
    return resume(path);
}

// Without O_CREAT a missing journal is an error, not a new file lacking its head lines. O_NOFOLLOW
// refuses a symbolic link as the last path component. After a failure open() is false.
FileOutcome PlanJournal::resume(const std::string& path) {
    if (fd_ >= 0) ::close(fd_);
    path_ = path;
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) return {errno, path + ": " + std::strerror(errno)};
    return {};
}

// write may take only part of the line or be interrupted by a signal, hence the loop. Returning
// only after fdatasync is what puts the pending line on the disk before its frame is begun.
FileOutcome PlanJournal::append(const std::string& line) {
    if (fd_ < 0) return {EBADF, path_ + ": the journal is not open"};
    std::string_view left = line;
    while (!left.empty()) {
        const ssize_t n = ::write(fd_, left.data(), left.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {errno ? errno : EIO, path_ + ": " + std::strerror(errno ? errno : EIO)};
        left.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::fdatasync(fd_) != 0) return {errno, path_ + ": " + std::strerror(errno)};
    return {};
}

FileOutcome PlanJournal::pending(long long ordinal, const std::string& path) {
    return append("pending " + std::to_string(ordinal) + " " + path + "\n");
}

FileOutcome PlanJournal::saved(long long ordinal, const std::string& path) {
    return append("saved " + std::to_string(ordinal) + " " + path + "\n");
}

void PlanJournal::finish() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    ::unlink(path_.c_str());
}

// For "out/M31" the prefix is ".M31-", which matches ".M31-1-500ms-0-C1.fit.aB3dE6gH.part". The
// folder keeps its slash, so a head directly under "/" works too.
std::vector<std::string> removeStaleFrameParts(const std::string& fileHead) {
    std::vector<std::string> removed;
    const std::size_t slash = fileHead.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : fileHead.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? fileHead : fileHead.substr(slash + 1);
    // ".<frame name>.<8 letters>.part", the frame name beginning "<name>-".
    const std::string prefix = "." + (name + "-").substr(0, kTempNameHint);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return removed;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view file = entry->d_name;
        if (file.substr(0, prefix.size()) != prefix || !endsWith(file, ".part")) continue;
        // 8 letters, 5 for ".part" and 1 for the dot before the letters make 14. The size test
        // below keeps the subtraction from wrapping and that dot from lying inside the prefix.
        const std::size_t tail = kTempRandomLetters + std::strlen(".part") + 1;
        if (file.size() < prefix.size() + tail || file[file.size() - tail] != '.') continue;
        bool letters = true;
        for (std::size_t i = file.size() - tail + 1; i < file.size() - 5; ++i)
            letters = letters && std::isalnum(static_cast<unsigned char>(file[i]));
        if (!letters) continue;
        const std::string path =
            (slash == std::string::npos ? std::string() : folder) + std::string(file);
        struct stat st {};
        // Directories and symbolic links of a matching name are left alone.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(path.c_str()) == 0) removed.push_back(path);
    }
    ::closedir(dir);
    return removed;
}

std::string writeJournaledFrame(PlanJournal& journal, const std::string& name, long long ordinal,
                                const HeldFrameSave& options,
                                const std::function<void(const std::string&)>& warn) {
    const bool journaled = journal.open();
    if (journaled) {
        // The name the writer will take: free now, so a file found there after
        // a crash is this frame.
        if (const FileOutcome noted = journal.pending(ordinal, freeFileName(name)); noted.failed())
            warn(noted.message);
    }
    const FitsWriteResult written = WriteHeldFrame(name, FrameBufferId::Capture, options);
    if (!written.message.empty()) warn(written.message);
    if (!written.written()) return {};
    if (journaled) {
        // Notes the path the writer reports, not the free name predicted before the write.
        if (const FileOutcome noted = journal.saved(ordinal, written.path); noted.failed())
            warn(noted.message);
    }
    return written.path;
}

}  // namespace vesto
