// libFuzzer: the settings file reader on any bytes. Every read the program
// makes copes with them, and saving what was read loses nothing: a file it
// reads is written back byte for byte, the written text answers every
// section and key of the original the same way, and a value written is read
// back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/ini_file.h"
#include "app/main_settings.h"
#include "app/model_selection.h"
#include "platform/utf16.h"

namespace {

std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Every (section, key) the text could name, found line by line on our own.
std::vector<std::pair<std::string, std::string>> namesIn(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> names;
    std::string section;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, nl));
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            section = std::string(trimmed(line.substr(1, line.size() - 2)));
            continue;
        }
        // A line that starts with ';' is a comment, whatever follows.
        const std::size_t eq = line.find('=');
        if (eq != std::string_view::npos && eq > 0 && line.front() != ';')
            names.emplace_back(section, std::string(trimmed(line.substr(0, eq))));
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vesto::IniFile ini = vesto::IniFile::parse(text);
    (void)vesto::loadMainSettings(ini);
    (void)vesto::readAdvancedSettings(ini);

    const std::string written = ini.text();
    if (ini.readProblem().empty() && written != text) __builtin_trap();
    const vesto::IniFile back = vesto::IniFile::parse(written);
    if (back.text() != written) __builtin_trap();
    // The names as the text holds them, after its byte-order mark.
    std::string decoded(text);
    const bool little = text.starts_with("\xFF\xFE"), big = text.starts_with("\xFE\xFF");
    if (little || big) {
        const vesto::Utf16Decode d = vesto::utf8FromUtf16(text.substr(2), big);
        decoded = d.problem.empty() ? d.text : std::string();
    } else if (text.starts_with("\xEF\xBB\xBF")) {
        decoded = std::string(text.substr(3));
    }
    const auto names = namesIn(decoded);
    for (const auto& [section, key] : names)
        if (ini.readString(section, key, "\x01") != back.readString(section, key, "\x01"))
            __builtin_trap();

    // A file that could not be read is never written back: saving refuses it.
    if (!ini.readProblem().empty()) return 0;
    // The program writes only its own names, all printable ASCII.
    const auto ascii = [](const std::string& s) {
        for (const char c : s)
            if (c < 0x20 || c > 0x7e) return false;
        return true;
    };
    for (const auto& [section, key] : names) {
        if (section.empty() || !ascii(section) || !ascii(key)) continue;
        vesto::IniFile changed = ini;
        changed.writeString(section, key, "42");
        if (vesto::IniFile::parse(changed.text()).readInteger(section, key, 0) != 42)
            __builtin_trap();
        break;  // one is enough per input
    }
    return 0;
}
