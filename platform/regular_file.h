#pragma once
// Reading the small files the program finds in its folders (settings, the
// header table, the style sheet): only a regular file is opened, so a FIFO
// or a device left at the name cannot hold the start-up, and only up to a
// size no such file reaches, so a runaway file cannot slow it down.
#include <cstddef>
#include <string>

namespace vesto {

enum class FileReadStatus {
    Read,
    Missing,     // nothing at the name
    NotRegular,  // a folder, FIFO, device or socket: not opened
    TooLarge,    // more bytes than the limit: not read
    CannotRead,  // the system refused (permissions, I/O error)
};

struct FileRead {
    FileReadStatus status = FileReadStatus::Missing;
    std::string bytes;    // the whole file when read
    std::string message;  // "<path>: <reason>" when neither read nor missing
    bool read() const { return status == FileReadStatus::Read; }
};

// Follows symbolic links; a file larger than maxBytes is refused whole.
FileRead readRegularFile(const std::string& path, std::size_t maxBytes);
// The same look at a file that another reader (an image loader) will open:
// nothing is opened or read, bytes stay empty.
FileRead checkRegularFile(const std::string& path, std::size_t maxBytes);

// Why a name cannot be that of a file to write, without the name: an empty
// name, a folder (also any name ending in "/"), something at the name that is
// no regular file (a device, a FIFO, a socket), or a folder part that does
// not exist or is no folder. Empty when the name can take a file; whether
// the folder lets us write is for the writer to find out.
std::string outputNameProblem(const std::string& name);

}  // namespace vesto
