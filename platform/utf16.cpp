/*
 * Converts text between UTF-8 and UTF-16 bytes of either byte order. Malformed input does not stop
 * either direction: a broken character becomes a replacement character and decoding goes on. The
 * way from UTF-16 also records the first problem and the output offsets of the damage. utf8At does
 * the strict UTF-8 decoding, and its zero length tells the callers that a sequence is malformed.
 */
#include "platform/utf16.h"

namespace vesto {
namespace {

// The code point of the well-formed UTF-8 sequence at text[i] and its
// length, or length 0.
struct Utf8Char {
    std::uint32_t code = 0;
    std::size_t length = 0;
};

// The caller must keep i inside the text, since the lead byte is read before any length check.
Utf8Char utf8At(std::string_view text, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = at(i);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    std::uint32_t code = 0;
    // The leads E0, ED, F0 and F4 narrow this range: F4 90 would start a code above U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, code = lead & 0x1Fu;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, code = lead & 0x0Fu, low = lead == 0xE0 ? 0xA0 : 0x80,
        high = lead == 0xED ? 0x9F : 0xBF;  // no overlong forms, no surrogates
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, code = lead & 0x07u, low = lead == 0xF0 ? 0x90 : 0x80,
        high = lead == 0xF4 ? 0x8F : 0xBF;
    else
        return {};
    // The length is tested first, so the second byte is read only when the whole sequence fits.
    if (i + length > text.size() || at(i + 1) < low || at(i + 1) > high) return {};
    for (std::size_t k = 1; k < length; ++k) {
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return {};
        // Each further byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
        code = code << 6 | (at(i + k) & 0x3Fu);
    }
    return {code, length};
}

void appendUnit(std::string& out, std::uint32_t unit, bool bigEndian) {
    const auto high = static_cast<char>(unit >> 8);
    const auto low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

}  // namespace

// Surrogates are not filtered here; utf8FromUtf16 replaces unpaired ones before it calls this.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::size_t utf8SequenceLength(std::string_view text, std::size_t i) {
    return utf8At(text, i).length;
}

Utf16Decode utf8FromUtf16(std::string_view bytes, bool bigEndian) {
    Utf16Decode decoded;
    std::string& out = decoded.text;
    const auto unit = [&](std::size_t i) -> std::uint32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const std::uint32_t code = unit(i);
        // A pair needs a second whole unit. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600.
        if (code >= 0xD800 && code <= 0xDBFF && i + 3 < bytes.size()) {
            const std::uint32_t next = unit(i + 2);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((code - 0xD800) << 10) + (next - 0xDC00));
                i += 2;
                continue;
            }
        }
        if (code >= 0xD800 && code <= 0xDFFF) {
            if (decoded.problem.empty()) decoded.problem = "a broken UTF-16 character";
            // Noted before the replacement is appended, so the offset points at its first byte.
            // Only this unit is used up; the next is decoded on its own.
            decoded.damagedAt.push_back(out.size());
            out += kReplacementUtf8;
            continue;
        }
        appendUtf8(out, code);
    }
    if (i < bytes.size()) {
        if (decoded.problem.empty()) decoded.problem = "an odd byte at the end of UTF-16 text";
        // The odd byte adds no replacement, so this offset is the end of the text.
        decoded.damagedAt.push_back(out.size());
    }
    return decoded;
}

std::string utf16FromUtf8(std::string_view text, bool bigEndian) {
    std::string out;
    // Enough for any input: one UTF-8 byte gives at most two bytes of UTF-16, and a four-byte
    // sequence gives four.
    out.reserve(2 * text.size());
    for (std::size_t i = 0; i < text.size();) {
        Utf8Char c = utf8At(text, i);
        // Using up a single byte keeps the loop moving and gives the next byte a fresh try as a
        // lead.
        if (c.length == 0) c = {0xFFFD, 1};
        i += c.length;
        if (c.code < 0x10000) {
            appendUnit(out, c.code, bigEndian);
        } else {
            appendUnit(out, 0xD800 + ((c.code - 0x10000) >> 10), bigEndian);
            appendUnit(out, 0xDC00 + ((c.code - 0x10000) & 0x3FF), bigEndian);
        }
    }
    return out;
}

}  // namespace vesto
