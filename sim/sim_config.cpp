/*
 * Turns environment text into the start settings of the simulated cameras. configFromEnvironment()
 * begins with the defaults, reads each variable and passes its text to a parser that either
 * accepts the whole text or returns nothing; the camera list instead collects the names it does
 * not know. Only an accepted value replaces a default, and a refused one is reported on the
 * warnings stream. The parsers touch neither the environment nor the stream, so they can be called
 * on their own.
 */
#include "sim/sim_config.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <ostream>

namespace vesto::sim {
namespace {

// The result is a view into the caller's characters, so it must not outlive them. The casts are
// needed because isspace() is undefined for negative char values.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Calls `each` for every comma-separated field, trimmed.
template <typename F>
void forEachField(std::string_view text, F each) {
    for (;;) {
        const auto comma = text.find(',');
        // Without a comma, find() gives npos and substr() takes the rest. Empty fields are passed
        // on too: "a,,b" makes three calls and an empty text makes one, so each callback has to
        // deal with them.
        each(trim(text.substr(0, comma)));
        if (comma == std::string_view::npos) return;
        text.remove_prefix(comma + 1);
    }
}

}  // namespace

std::string cameraCodeVariable(std::string_view device) {
    std::string variable = "VESTO_SIM_CODE_";
    for (const char c : device) variable += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return variable;
}

std::array<CameraCode, kCameraCount> SimConfig::defaultCodes() {
    std::array<CameraCode, kCameraCount> codes{};
    // codes[i] belongs to kSimCameras[i]; configFromEnvironment() relies on the same pairing.
    for (std::size_t i = 0; i < kCameraCount; ++i) codes[i] = kSimCameras[i].code;
    return codes;
}

CameraList parseCameraList(std::string_view text) {
    CameraList list;
    const auto whole = trim(text);
    // The two words count only as the whole text; in "all,NVX42S-0" the first field is looked up
    // as a device name.
    if (equalsIgnoringCase(whole, "all")) {
        list.connected.set();
        return list;
    }
    if (equalsIgnoringCase(whole, "none")) return list;
    forEachField(whole, [&](std::string_view name) {
        // Skipped so that a stray or trailing comma is not reported as an unknown name.
        if (name.empty()) return;
        if (const auto index = cameraIndex(name))
            list.connected.set(*index);
        else
            list.unknown.emplace_back(name);
    });
    return list;
}

std::optional<CameraCode> parseCameraCode(std::string_view text) {
    CameraCode code{};
    std::size_t count = 0;
    bool ok = true;
    forEachField(text, [&](std::string_view field) {
        // from_chars() does not accept a 0x prefix in base 16, so it is cut off here. A bare "0x"
        // is left whole and then fails, because parsing stops at the x.
        if (field.size() > 2 && field[0] == '0' && (field[1] == 'x' || field[1] == 'X'))
            field.remove_prefix(2);
        unsigned value = 0;
        const auto* end = field.data() + field.size();
        const auto [ptr, ec] = std::from_chars(field.data(), end, value, 16);
        // Two digits at most keep the value within a byte, and ptr != end refuses leftovers such
        // as "1g". The count is checked before the write below, so a ninth field cannot run past
        // the array.
        if (field.empty() || field.size() > 2 || ec != std::errc() || ptr != end ||
            count >= code.size()) {
            ok = false;
            return;
        }
        code[count++] = static_cast<std::uint8_t>(value);
    });
    if (!ok || count != code.size()) return std::nullopt;
    return code;
}

std::optional<double> parseRate(std::string_view text) {
    text = trim(text);
    double value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Written as !(value >= min) so that NaN, which from_chars() can parse, is refused as well.
    if (text.empty() || ec != std::errc() || ptr != end || !(value >= kMinRateMBps) ||
        value > kMaxRateMBps)
        return std::nullopt;
    return value;
}

std::optional<std::uint64_t> parseSeed(std::string_view text) {
    text = trim(text);
    std::uint64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    // A sign is refused, since from_chars() takes none for unsigned types, and a number beyond 64
    // bits is reported through ec.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

SimConfig configFromEnvironment(std::ostream& warnings) {
    SimConfig config;
    if (const char* cameras = std::getenv("VESTO_SIM_CAMERAS")) {
        const auto list = parseCameraList(cameras);
        // Replaces the default of all cameras, so a variable that is set but empty, or holds only
        // unknown names, connects none.
        config.connected = list.connected;
        for (const auto& name : list.unknown)
            warnings << "vesto sim: VESTO_SIM_CAMERAS names no simulated camera \"" << name
                     << "\"; ignored\n";
    }
    for (std::size_t i = 0; i < kCameraCount; ++i) {
        // The form a shell can set comes first; the device name as it stands
        // ("-" and all) still works through env(1).
        std::string variable = cameraCodeVariable(kSimCameras[i].device);
        const char* text = std::getenv(variable.c_str());
        if (text == nullptr) {
            // The name is reassigned so that the warning below shows the variable that was really
            // read. This fallback applies only when the first form is unset, not when its value is
            // bad.
            variable = std::string("VESTO_SIM_CODE_") + kSimCameras[i].device;
            text = std::getenv(variable.c_str());
        }
        if (text == nullptr) continue;
        if (const auto code = parseCameraCode(text))
            config.codes[i] = *code;
        else
            warnings << "vesto sim: " << variable << "=\"" << text
                     << "\" is not eight hex bytes; the default code is used\n";
    }
    if (const char* seed = std::getenv("VESTO_SIM_SEED")) {
        if (const auto value = parseSeed(seed))
            config.seed = *value;
        else
            warnings << "vesto sim: VESTO_SIM_SEED=\"" << seed << "\" is not an unsigned number; "
                     << "seed " << kDefaultSeed << " is used\n";
    }
    if (const char* rate = std::getenv("VESTO_SIM_RATE_MBPS")) {
        // A rate outside the limits, such as 0.0005, is refused too and leaves the default in
        // place.
        if (const auto value = parseRate(rate))
            config.rateMBps = *value;
        else
            warnings << "vesto sim: VESTO_SIM_RATE_MBPS=\"" << rate << "\" is not a positive "
                     << "number; " << kDefaultRateMBps << " MB/s is used\n";
    }
    return config;
}

}  // namespace vesto::sim
