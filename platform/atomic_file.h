#pragma once
// Every file the program keeps (frames, pictures, settings, the header
// table) reaches its name in one step: the bytes go to a new temporary file
// in the same folder, made exclusively under a name nobody can guess and
// never through a link, are flushed to the disk, and only then is the file
// renamed to its name. A crash or a kill leaves the old file or the new one,
// never a torn one under the real name, and a failure removes nothing but
// its own temporary file.
#include <cstddef>
#include <string>
#include <string_view>

namespace vesto {

// The outcome of a step on a file: the system's error number and a message
// naming the file, or no error at all.
struct FileOutcome {
    int error = 0;        // errno of the step that failed; 0 when it worked
    std::string message;  // "<file>: <reason>" when it failed
    bool failed() const { return error != 0; }
};

enum class ReplaceRule {
    // A file at the name is replaced (it keeps its permission bits).
    Replace,
    // As Replace, but a symbolic link at the name is followed, so the file
    // it points to is replaced and the link stays.
    ReplaceLinkTarget,
    // A file already at the name is kept: giving the name fails with EEXIST,
    // and the caller may choose another name.
    KeepExisting,
};

class AtomicFile {
public:
    // Creates the temporary file beside the target; status() says whether
    // that worked.
    AtomicFile(const std::string& target, ReplaceRule rule);
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    // Without a successful commit the temporary file is removed.
    ~AtomicFile();

    const FileOutcome& status() const { return status_; }
    // The descriptor to write through (-1 after a failure or the commit).
    int fd() const { return fd_; }
    const std::string& target() const { return target_; }
    const std::string& temporaryPath() const { return temp_; }

    // Writes all of the bytes; the first failure sticks.
    const FileOutcome& write(const void* data, std::size_t size);
    // Flushes the file to the disk and closes it (the descriptor is closed
    // whatever the flush says), without naming it: a file that is only
    // written to see whether it can be is then removed by the destructor.
    const FileOutcome& flush();
    // Flushes and closes as flush() does and gives the file the target name.
    const FileOutcome& commit();
    // The same under another name in the same folder, for a writer that
    // picks a free name again after a KeepExisting commit met EEXIST (which
    // leaves the finished temporary file in place for this).
    const FileOutcome& commitAs(const std::string& target);
    bool committed() const { return committed_; }

private:
    FileOutcome fail(const std::string& what, int error);
    void finish();
    void discard();

    std::string target_, temp_;
    ReplaceRule rule_;
    int fd_ = -1;
    bool finished_ = false, committed_ = false;
    int targetMode_ = -1;  // permission bits of the file replaced, when there is one
    FileOutcome status_;
    FileOutcome lastClash_;  // the EEXIST of the last KeepExisting commit
};

// The whole of bytes as the file at target, by the rule.
FileOutcome writeFileAtomically(const std::string& target, std::string_view bytes,
                                ReplaceRule rule);

// The file a chain of symbolic links at path ends in (path itself when it is
// no link); a link that points nowhere gives the name it points to.
struct LinkTarget {
    std::string path;
    FileOutcome outcome;
};
LinkTarget resolveLinks(const std::string& path);

}  // namespace vesto
