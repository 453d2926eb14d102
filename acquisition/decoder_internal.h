#pragma once
// Plumbing shared by the decoder files (internal to vesto_decoders).
#include <cstddef>
#include <cstdint>
#include <string>

#include "acquisition/channel_decoder.h"
#include "acquisition/decoders.h"

namespace vesto::detail {

DecodeResult badArguments(std::string message);
// The plan itself when the buffer holds requiredBytes, else BufferTooSmall.
DecodeResult checkBuffer(DecodeResult plan, std::size_t bufferBytes);

// Unchecked engines: the caller has planned the call and checked the buffer.
void runChannels(const ChannelLayout& layout, std::uint8_t* buffer, std::size_t lead);
void convertNVX42(DecodeOp op, std::uint8_t* buffer, const DecodeParams& params);
void convertNVX42L(DecodeOp op, std::uint8_t* buffer, const DecodeParams& params);
void convertNVX34PRO(DecodeOp op, std::uint8_t* buffer);

// The fixed NVX34PRO frames.
inline constexpr FrameSize kNVX34ProBin11{800, 596};
inline constexpr FrameSize kNVX34ProBin22{400, 298};

}  // namespace vesto::detail
