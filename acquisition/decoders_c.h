/* The decoders' C interface, exported by name from the vesto_decoders shared
 * library.
 *
 * Each operation works in place on `buffer` and reads and writes only its
 * first <name>_RequiredBytes(...) bytes; the caller must provide at least
 * that many. A negative lead or height does nothing (RequiredBytes gives 0).
 *
 * Channel decoders (NVX53, NVX59): the raw samples, high byte first, start
 * at sample `lead`; afterwards the buffer starts with the frame, unsigned
 * 16-bit samples, low byte first, row after row. Bytes needed:
 *
 *   ConvertNVX53DataBIN11  22,325,248 + 2 x lead    frame 2816 x 3940
 *   ConvertNVX53DataBIN22  11,162,624 + 2 x lead    frame 1408 x 1970
 *   ConvertNVX53DataBIN44  max(5,575,680 + 2 x lead, 5,581,312)
 *                                                  frame  704 x  985
 *   ConvertNVX53DataFocus   5,581,312 + 2 x lead    frame 1408 x 1982
 *   ConvertNVX59DataBIN11  31,150,080 + 2 x lead    frame 3328 x 4640
 *   ConvertNVX59DataBIN22  15,575,040 + 2 x lead    frame 1664 x 2320
 *   ConvertNVX59DataBIN44   7,787,520 + 2 x lead    frame  832 x 1160
 *   ConvertNVX59DataFocus   7,787,520 + 2 x lead    frame 1664 x 2340
 *
 * Resampling of a 1408 x height frame (the second argument is not used):
 *
 *   ZoomOut2X  11,264 x height bytes; frame 2816 x (2 x height)
 *   ZoomIn2X    2,816 x height bytes; frame  704 x (height / 2)
 */
#pragma once

#include <stddef.h>
#include <stdint.h>

// Beside this header, here and where it is installed (include/vesto/).
#include "decoders_export.h"

#ifdef __cplusplus
extern "C" {
#endif

VESTO_DECODERS_API void ConvertNVX53DataBIN11(uint8_t* buffer, int32_t lead);
VESTO_DECODERS_API void ConvertNVX53DataBIN22(uint8_t* buffer, int32_t lead);
VESTO_DECODERS_API void ConvertNVX53DataBIN44(uint8_t* buffer, int32_t lead);
VESTO_DECODERS_API void ConvertNVX53DataFocus(uint8_t* buffer, int32_t lead);
VESTO_DECODERS_API void ConvertNVX59DataBIN11(uint8_t* buffer, int32_t lead);
VESTO_DECODERS_API void ConvertNVX59DataBIN22(uint8_t* buffer, int32_t lead);
VESTO_DECODERS_API void ConvertNVX59DataBIN44(uint8_t* buffer, int32_t lead);
VESTO_DECODERS_API void ConvertNVX59DataFocus(uint8_t* buffer, int32_t lead);
VESTO_DECODERS_API void ZoomOut2X(uint8_t* buffer, int32_t unused, int32_t height);
VESTO_DECODERS_API void ZoomIn2X(uint8_t* buffer, int32_t unused, int32_t height);

VESTO_DECODERS_API size_t ConvertNVX53DataBIN11_RequiredBytes(int32_t lead);
VESTO_DECODERS_API size_t ConvertNVX53DataBIN22_RequiredBytes(int32_t lead);
VESTO_DECODERS_API size_t ConvertNVX53DataBIN44_RequiredBytes(int32_t lead);
VESTO_DECODERS_API size_t ConvertNVX53DataFocus_RequiredBytes(int32_t lead);
VESTO_DECODERS_API size_t ConvertNVX59DataBIN11_RequiredBytes(int32_t lead);
VESTO_DECODERS_API size_t ConvertNVX59DataBIN22_RequiredBytes(int32_t lead);
VESTO_DECODERS_API size_t ConvertNVX59DataBIN44_RequiredBytes(int32_t lead);
VESTO_DECODERS_API size_t ConvertNVX59DataFocus_RequiredBytes(int32_t lead);
VESTO_DECODERS_API size_t ZoomOut2X_RequiredBytes(int32_t height);
VESTO_DECODERS_API size_t ZoomIn2X_RequiredBytes(int32_t height);

#ifdef __cplusplus
}
#endif
