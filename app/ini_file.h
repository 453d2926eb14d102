#pragma once
// The INI settings file: sections in brackets, key=value lines, Booleans as
// 1 and 0. Names are written exactly as given (spaces included, no escaping)
// and matched without regard to case, as the original file format does.
//
// The file is kept line by line: a save writes back every line it did not
// change byte for byte where it stood (comments, blank lines, headings such
// as "[ ]", lines it does not understand, their line ends, CR LF, LF or CR
// alone), rewrites only the entries whose value changed and adds new entries
// at the end of their section, new sections at the end of the file. UTF-16
// with its byte-order mark is read and written back as UTF-16, a UTF-8
// byte-order mark is kept. A file that is there but cannot be read (also
// one whose text is broken UTF-16, or holds NUL bytes without being UTF-16)
// is never written over: its other sections would be lost.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vesto {

struct IniSaveResult {
    bool written = false;
    std::string message;  // why it was not written
};

// No settings file comes near this; a larger one is refused, not read.
inline constexpr std::size_t kMaxSettingsBytes = 1 << 20;

class IniFile {
public:
    IniFile() = default;
    // A missing file gives an empty one; so does one that cannot be read (a
    // folder, FIFO or device at the name, no permission, over
    // kMaxSettingsBytes, text that is not readable), and readProblem() then
    // says why.
    static IniFile load(const std::string& path);
    // The bytes of a file, in any of the forms above.
    static IniFile parse(std::string_view bytes);

    // Why load() or parse() did not read the file that is there; empty when
    // it read it or there was none.
    const std::string& readProblem() const { return readProblem_; }

    bool hasKey(std::string_view section, std::string_view key) const;
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;
    // A missing entry, or one that is not a whole number, gives the fallback.
    int readInteger(std::string_view section, std::string_view key, int fallback) const;
    bool readBool(std::string_view section, std::string_view key, bool fallback) const;

    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, int value);
    void writeBool(std::string_view section, std::string_view key, bool value);

    // The bytes a save writes, in the file's own encoding.
    std::string text() const;
    // Writes a temporary file beside the target, flushes it and renames it
    // over the target, so a crash leaves the old file or the new one. A
    // symbolic link at the path is followed: the file it names is replaced
    // and the link stays. Refused when load() could not read the file.
    IniSaveResult save(const std::string& path) const;

private:
    enum class Encoding { Utf8, Utf8Bom, Utf16Le, Utf16Be };
    enum class LineKind { Other, Heading, Entry };
    struct Line {
        std::string text;  // as read (UTF-8), without its line end
        std::string end;   // "\n", "\r\n", "\r", or "" for a last line without one
        LineKind kind = LineKind::Other;
        std::string name;   // a heading's section name, an entry's key (trimmed)
        std::string value;  // an entry's value (trimmed)
    };
    // The section each line stands in: the index of its heading line, or -1
    // before the first heading.
    std::vector<int> headingOf() const;
    // The first entry of the key in a section of that name; -1 when none.
    int findEntry(std::string_view section, std::string_view key) const;
    static void classify(Line& line);
    void parseText(std::string_view text);
    void appendLine(std::string text);
    void insertLine(std::size_t at, std::string text);

    std::vector<Line> lines_;
    Encoding encoding_ = Encoding::Utf8;
    std::string newline_ = "\n";  // the file's first line end
    std::string readProblem_;
};

}  // namespace vesto
