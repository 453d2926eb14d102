#pragma once
// UTF-16 text from other programs (Windows editors save it, with a
// byte-order mark) as the UTF-8 the program works in, and back again.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vesto {

inline constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
inline constexpr std::string_view kUtf16BeBom = "\xFE\xFF";
inline constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

void appendUtf8(std::string& out, std::uint32_t code);
// The length of the well-formed UTF-8 sequence at text[i], or 0.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i);

struct Utf16Decode {
    std::string text;     // UTF-8; a broken character became U+FFFD
    std::string problem;  // the first damage found; empty for sound text
    // Where in text each damage is: a U+FFFD put in, or the end for an odd byte.
    std::vector<std::size_t> damagedAt;
};
// The code units after the byte-order mark.
Utf16Decode utf8FromUtf16(std::string_view units, bool bigEndian);

// UTF-8 as UTF-16 code units (no byte-order mark). Bytes that are no UTF-8
// become U+FFFD; text decoded by utf8FromUtf16 without a problem comes back
// to the very same units.
std::string utf16FromUtf8(std::string_view text, bool bigEndian);

}  // namespace vesto
