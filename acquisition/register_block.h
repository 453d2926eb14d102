#pragma once
// The 44-byte exposure and read-out record sent to the camera before every
// exposure. The camera reads it as little-endian with natural alignment; the
// padding bytes (2, 3, 31, 37) are never written and stay zero.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vesto {

struct RegisterBlock {
    std::uint8_t Gain = 0;           // 0
    std::uint8_t Offset = 0;         // 1
    std::uint32_t ExposureTime = 0;  // 4
    std::uint8_t HBin = 0;           // 8
    std::uint8_t VBin = 0;           // 9
    std::uint16_t LineSize = 0;      // 10
    std::uint16_t VerticalSize = 0;  // 12
    std::uint16_t SkipTop = 0;       // 14
    std::uint16_t SkipBottom = 0;    // 16
    std::uint16_t Flag18 = 0;        // 18
    std::uint16_t Flag20 = 0;        // 20
    std::uint8_t Byte22 = 0;         // 22
    std::uint8_t Flag23 = 0;         // 23
    std::uint8_t ReadoutSpeed = 0;   // 24
    std::uint8_t Byte25 = 0;         // 25
    std::uint8_t ShortExposure = 0;  // 26
    std::uint8_t Byte27 = 0;         // 27
    std::uint8_t Clamp = 0;          // 28
    std::uint8_t Byte29 = 0;         // 29
    std::uint8_t Byte30 = 0;         // 30
    std::uint16_t LeadSkip = 0;      // 32
    std::uint8_t DarkFrame = 0;      // 34
    std::uint8_t Byte35 = 0;         // 35
    std::uint8_t Byte36 = 0;         // 36
    std::uint16_t FineTone = 0;      // 38
    std::uint8_t Byte40 = 0;         // 40
    std::uint8_t MotorHeating = 0;   // 41
    std::uint8_t Byte42 = 0;         // 42
    std::uint8_t Byte43 = 0;         // 43
};

inline constexpr std::size_t kRegisterBlockSize = 44;
using RegisterBytes = std::array<std::uint8_t, kRegisterBlockSize>;

// Field offsets on the wire. The struct above mirrors them on every ABI we
// build for; the checks keep the two in step.
namespace register_offset {
inline constexpr std::size_t Gain = 0, Offset = 1, ExposureTime = 4, HBin = 8, VBin = 9,
                             LineSize = 10, VerticalSize = 12, SkipTop = 14, SkipBottom = 16,
                             Flag18 = 18, Flag20 = 20, Byte22 = 22, Flag23 = 23, ReadoutSpeed = 24,
                             Byte25 = 25, ShortExposure = 26, Byte27 = 27, Clamp = 28, Byte29 = 29,
                             Byte30 = 30, LeadSkip = 32, DarkFrame = 34, Byte35 = 35, Byte36 = 36,
                             FineTone = 38, Byte40 = 40, MotorHeating = 41, Byte42 = 42,
                             Byte43 = 43;
}  // namespace register_offset

static_assert(sizeof(RegisterBlock) == kRegisterBlockSize);
static_assert(offsetof(RegisterBlock, ExposureTime) == register_offset::ExposureTime);
static_assert(offsetof(RegisterBlock, LineSize) == register_offset::LineSize);
static_assert(offsetof(RegisterBlock, SkipBottom) == register_offset::SkipBottom);
static_assert(offsetof(RegisterBlock, Flag23) == register_offset::Flag23);
static_assert(offsetof(RegisterBlock, Byte30) == register_offset::Byte30);
static_assert(offsetof(RegisterBlock, LeadSkip) == register_offset::LeadSkip);
static_assert(offsetof(RegisterBlock, Byte36) == register_offset::Byte36);
static_assert(offsetof(RegisterBlock, FineTone) == register_offset::FineTone);
static_assert(offsetof(RegisterBlock, MotorHeating) == register_offset::MotorHeating);
static_assert(offsetof(RegisterBlock, Byte43) == register_offset::Byte43);

// Writes the record field by field, little-endian, padding zero.
RegisterBytes toBytes(const RegisterBlock& block);
// Reads a record back from its 44 bytes (the simulated camera's side).
RegisterBlock fromBytes(const RegisterBytes& bytes);
// The 44 bytes as lowercase hexadecimal pairs separated by single spaces.
std::string toHex(const RegisterBytes& bytes);

}  // namespace vesto
