/*
 * Converts the register record between its struct form and the 44 bytes on the wire, in both
 * directions, and prints those bytes as text. Each field goes through a small put or get helper at
 * its offset from register_offset, so the byte order comes from shifts and not from the host's
 * memory layout. toBytes and fromBytes are mirror images: a field added to one needs the same
 * offset and width in the other.
 */
#include "acquisition/register_block.h"

namespace vesto {
namespace {

void put8(RegisterBytes& b, std::size_t at, std::uint8_t v) {
    b[at] = v;
}
// Low byte first: a LineSize of 2160 (0x0870) at offset 10 gives b[10] = 0x70 and b[11] = 0x08.
void put16(RegisterBytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(RegisterBytes& b, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint16_t get16(const RegisterBytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t get32(const RegisterBytes& b, std::size_t at) {
    std::uint32_t v = 0;
    // The cast comes before the shift because a plain byte would widen to a signed int, and a top
    // byte of 0x80 or more shifted by 24 does not fit one.
    for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
    return v;
}

}  // namespace

RegisterBytes toBytes(const RegisterBlock& r) {
    namespace o = register_offset;
    // The braces zero all 44 bytes; the padding relies on this, as no put call below touches it.
    RegisterBytes b{};
    put8(b, o::Gain, r.Gain);
    put8(b, o::Offset, r.Offset);
    put32(b, o::ExposureTime, r.ExposureTime);
    put8(b, o::HBin, r.HBin);
    put8(b, o::VBin, r.VBin);
    put16(b, o::LineSize, r.LineSize);
    put16(b, o::VerticalSize, r.VerticalSize);
    put16(b, o::SkipTop, r.SkipTop);
    put16(b, o::SkipBottom, r.SkipBottom);
    put16(b, o::Flag18, r.Flag18);
    put16(b, o::Flag20, r.Flag20);
    put8(b, o::Byte22, r.Byte22);
    put8(b, o::Flag23, r.Flag23);
    put8(b, o::ReadoutSpeed, r.ReadoutSpeed);
    put8(b, o::Byte25, r.Byte25);
    put8(b, o::ShortExposure, r.ShortExposure);
    put8(b, o::Byte27, r.Byte27);
    put8(b, o::Clamp, r.Clamp);
    put8(b, o::Byte29, r.Byte29);
    put8(b, o::Byte30, r.Byte30);
    put16(b, o::LeadSkip, r.LeadSkip);
    put8(b, o::DarkFrame, r.DarkFrame);
    put8(b, o::Byte35, r.Byte35);
    put8(b, o::Byte36, r.Byte36);
    put16(b, o::FineTone, r.FineTone);
    put8(b, o::Byte40, r.Byte40);
    put8(b, o::MotorHeating, r.MotorHeating);
    put8(b, o::Byte42, r.Byte42);
    put8(b, o::Byte43, r.Byte43);
    return b;
}

// Padding bytes are ignored, so a record survives toBytes and back unchanged.
RegisterBlock fromBytes(const RegisterBytes& b) {
    namespace o = register_offset;
    RegisterBlock r;
    r.Gain = b[o::Gain];
    r.Offset = b[o::Offset];
    r.ExposureTime = get32(b, o::ExposureTime);
    r.HBin = b[o::HBin];
    r.VBin = b[o::VBin];
    r.LineSize = get16(b, o::LineSize);
    r.VerticalSize = get16(b, o::VerticalSize);
    r.SkipTop = get16(b, o::SkipTop);
    r.SkipBottom = get16(b, o::SkipBottom);
    r.Flag18 = get16(b, o::Flag18);
    r.Flag20 = get16(b, o::Flag20);
    r.Byte22 = b[o::Byte22];
    r.Flag23 = b[o::Flag23];
    r.ReadoutSpeed = b[o::ReadoutSpeed];
    r.Byte25 = b[o::Byte25];
    r.ShortExposure = b[o::ShortExposure];
    r.Byte27 = b[o::Byte27];
    r.Clamp = b[o::Clamp];
    r.Byte29 = b[o::Byte29];
    r.Byte30 = b[o::Byte30];
    r.LeadSkip = get16(b, o::LeadSkip);
    r.DarkFrame = b[o::DarkFrame];
    r.Byte35 = b[o::Byte35];
    r.Byte36 = b[o::Byte36];
    r.FineTone = get16(b, o::FineTone);
    r.Byte40 = b[o::Byte40];
    r.MotorHeating = b[o::MotorHeating];
    r.Byte42 = b[o::Byte42];
    r.Byte43 = b[o::Byte43];
    return r;
}

std::string toHex(const RegisterBytes& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    // Three characters a byte is one more than needed: 44 bytes give 88 digits and 43 spaces, 131
    // in all.
    text.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0) text += ' ';
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}

}  // namespace vesto
