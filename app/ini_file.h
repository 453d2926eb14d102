#pragma once
// The INI settings file: sections in brackets, key=value lines, Booleans as
// 1 and 0. Names are written exactly as given (spaces included, no escaping)
// and matched without regard to case, as the original file format does.
// Lines we do not understand are kept, so writing one section never loses
// another's entries. A file that is there but cannot be read is never
// written over: its other sections would be lost.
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
    // kMaxSettingsBytes), and readProblem() then says why.
    static IniFile load(const std::string& path);
    static IniFile parse(std::string_view text);

    // Why load() did not read the file that is there; empty when it read it
    // or there was none.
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

    std::string text() const;
    // Writes a temporary file beside the target, flushes it and renames it
    // over the target, so a crash leaves the old file or the new one. A
    // symbolic link at the path is followed: the file it names is replaced
    // and the link stays. Refused when load() could not read the file.
    IniSaveResult save(const std::string& path) const;

private:
    struct Entry {
        std::string key;  // empty for a line kept as it stands
        std::string value;
        std::string raw;
    };
    struct Section {
        std::string name;  // empty for lines before the first section
        std::vector<Entry> entries;
    };
    const Entry* find(std::string_view section, std::string_view key) const;
    std::vector<Section> sections_;
    std::string readProblem_;
};

}  // namespace vesto
