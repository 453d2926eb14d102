#include "app/discovery_table.h"

#include <cstdint>

#include "driver/camera_driver.h"

namespace vesto {

std::string FirmwareText(const char* device) {
    // The driver writes eight bytes; the rest of the buffer is spare.
    std::uint8_t code[16] = {};
    getCameraCode(device, code);
    return firmwareTextFromCode(code);
}

std::string firmwareTextFromCode(const unsigned char* code) {
    const unsigned b0 = code[0];
    const unsigned b1 = code[1];
    return std::to_string(b0 >> 4) + "-" + std::to_string(b0 & 15) + "-" + std::to_string(b1);
}

}  // namespace vesto
