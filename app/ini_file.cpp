#include "app/ini_file.h"

#include <cctype>
#include <charconv>

#include "platform/atomic_file.h"
#include "platform/regular_file.h"

namespace vesto {
namespace {

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

}  // namespace

IniFile IniFile::parse(std::string_view text) {
    IniFile ini;
    ini.sections_.push_back(Section{});
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        // Every carriage return at the end goes, not only the one of a CR LF
        // pair: a kept line must read back the same once written with LF.
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view t = trim(line);
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            ini.sections_.push_back(Section{std::string(trim(t.substr(1, t.size() - 2))), {}});
            continue;
        }
        const auto eq = t.find('=');
        if (eq == std::string_view::npos || t.front() == ';' || trim(t.substr(0, eq)).empty()) {
            // Blank lines between sections are regenerated on writing; other
            // unknown lines are kept as they stand.
            if (!t.empty())
                ini.sections_.back().entries.push_back(Entry{"", "", std::string(line)});
            continue;
        }
        ini.sections_.back().entries.push_back(
            Entry{std::string(trim(t.substr(0, eq))), std::string(trim(t.substr(eq + 1))), ""});
    }
    return ini;
}

IniFile IniFile::load(const std::string& path) {
    const FileRead file = readRegularFile(path, kMaxSettingsBytes);
    IniFile ini = parse(file.bytes);
    if (!file.read() && file.status != FileReadStatus::Missing) ini.readProblem_ = file.message;
    return ini;
}

const IniFile::Entry* IniFile::find(std::string_view section, std::string_view key) const {
    for (const Section& s : sections_) {
        if (s.name.empty() || !sameName(s.name, section)) continue;
        for (const Entry& e : s.entries)
            if (!e.key.empty() && sameName(e.key, key)) return &e;
    }
    return nullptr;
}

bool IniFile::hasKey(std::string_view section, std::string_view key) const {
    return find(section, key) != nullptr;
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
    const Entry* e = find(section, key);
    return e ? e->value : std::string(fallback);
}

int IniFile::readInteger(std::string_view section, std::string_view key, int fallback) const {
    const Entry* e = find(section, key);
    if (!e) return fallback;
    const std::string& v = e->value;
    int value = 0;
    const char* first = v.data();
    const char* last = v.data() + v.size();
    if (first != last && *first == '+') ++first;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc{} || ptr != last || first == last) return fallback;
    return value;
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool fallback) const {
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    if (sections_.empty()) sections_.push_back(Section{});
    Section* target = nullptr;
    for (Section& s : sections_) {
        if (!s.name.empty() && sameName(s.name, section)) {
            target = &s;
            break;
        }
    }
    if (!target) {
        sections_.push_back(Section{std::string(section), {}});
        target = &sections_.back();
    }
    for (Entry& e : target->entries) {
        if (!e.key.empty() && sameName(e.key, key)) {
            e.value = std::string(value);
            return;
        }
    }
    target->entries.push_back(Entry{std::string(key), std::string(value), ""});
}

void IniFile::writeInteger(std::string_view section, std::string_view key, int value) {
    writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

std::string IniFile::text() const {
    std::string out;
    bool first = true;
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const Section& s = sections_[i];
        if (s.name.empty() && s.entries.empty()) continue;
        // Only the lines before the first section go without a heading; an
        // empty one ("[]") is written too, or its entries would join the
        // section above at the next read.
        if (i > 0) {
            if (!first) out += '\n';
            out += '[' + s.name + "]\n";
        }
        first = false;
        for (const Entry& e : s.entries)
            out += e.key.empty() ? e.raw + '\n' : e.key + '=' + e.value + '\n';
    }
    return out;
}

IniSaveResult IniFile::save(const std::string& path) const {
    if (!readProblem_.empty())
        return {false, "the file could not be read and is left as it is (" + readProblem_ + ")"};
    const FileOutcome written = writeFileAtomically(path, text(), ReplaceRule::ReplaceLinkTarget);
    if (written.failed()) return {false, written.message};
    return {true, ""};
}

}  // namespace vesto
