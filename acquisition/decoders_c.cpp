// The C interface: each call is the checked C++ operation on a buffer of
// exactly the documented size, so a call with arguments it cannot decode
// does nothing instead of writing anywhere.
#include "acquisition/decoders_c.h"

#include <span>

#include "acquisition/decoders.h"

namespace {

using vesto::DecodeOp;
using vesto::ZoomOp;

// The layout fixes the frame, so width and height go in as 0 and only a negative lead can fail.
// That failure comes back as 0 bytes, which channel() takes as a signal to do nothing.
std::size_t channelBytes(DecodeOp op, std::int32_t lead) {
    const vesto::DecodeResult plan = vesto::planDecode(op, {0, 0, lead});
    return plan.status == vesto::DecodeStatus::Ok ? plan.requiredBytes : 0;
}

void channel(DecodeOp op, std::uint8_t* buffer, std::int32_t lead) {
    const std::size_t bytes = channelBytes(op, lead);
    // The span is given exactly the planned length because the C caller passes no size. The buffer
    // check in decodeFrame therefore always passes here, and providing enough memory is the
    // caller's duty.
    if (buffer != nullptr && bytes > 0) vesto::decodeFrame(op, {buffer, bytes}, {0, 0, lead});
}

// Gives 0 for a negative height, for one above 2^24 and for height 0, where there is nothing to
// resample.
std::size_t zoomBytes(ZoomOp op, std::int32_t height) {
    const vesto::DecodeResult plan = vesto::planZoom(op, height);
    return plan.status == vesto::DecodeStatus::Ok ? plan.requiredBytes : 0;
}

void zoom(ZoomOp op, std::uint8_t* buffer, std::int32_t height) {
    const std::size_t bytes = zoomBytes(op, height);
    // The result is dropped: a C caller gets no status and can learn of refused arguments only by
    // asking for the required bytes, which are then 0.
    if (buffer != nullptr && bytes > 0) vesto::zoomFrame(op, {buffer, bytes}, height);
}

}  // namespace

extern "C" {

void ConvertNVX53DataBIN11(uint8_t* buffer, int32_t lead) {
    channel(DecodeOp::ConvertNVX53DataBIN11, buffer, lead);
}
void ConvertNVX53DataBIN22(uint8_t* buffer, int32_t lead) {
    channel(DecodeOp::ConvertNVX53DataBIN22, buffer, lead);
}
void ConvertNVX53DataBIN44(uint8_t* buffer, int32_t lead) {
    channel(DecodeOp::ConvertNVX53DataBIN44, buffer, lead);
}
void ConvertNVX53DataFocus(uint8_t* buffer, int32_t lead) {
    channel(DecodeOp::ConvertNVX53DataFocus, buffer, lead);
}
void ConvertNVX59DataBIN11(uint8_t* buffer, int32_t lead) {
    channel(DecodeOp::ConvertNVX59DataBIN11, buffer, lead);
}
void ConvertNVX59DataBIN22(uint8_t* buffer, int32_t lead) {
    channel(DecodeOp::ConvertNVX59DataBIN22, buffer, lead);
}
void ConvertNVX59DataBIN44(uint8_t* buffer, int32_t lead) {
    channel(DecodeOp::ConvertNVX59DataBIN44, buffer, lead);
}
void ConvertNVX59DataFocus(uint8_t* buffer, int32_t lead) {
    channel(DecodeOp::ConvertNVX59DataFocus, buffer, lead);
}
// The unnamed second argument is ignored; source rows are taken as 1408 samples wide whatever is
// passed.
void ZoomOut2X(uint8_t* buffer, int32_t, int32_t height) {
    zoom(ZoomOp::ZoomOut2X, buffer, height);
}
void ZoomIn2X(uint8_t* buffer, int32_t, int32_t height) {
    zoom(ZoomOp::ZoomIn2X, buffer, height);
}

size_t ConvertNVX53DataBIN11_RequiredBytes(int32_t lead) {
    return channelBytes(DecodeOp::ConvertNVX53DataBIN11, lead);
}
size_t ConvertNVX53DataBIN22_RequiredBytes(int32_t lead) {
    return channelBytes(DecodeOp::ConvertNVX53DataBIN22, lead);
}
// The work area here has one row more than the raw data fills, 2816 samples or 5,632 bytes, so a
// lead up to 2816 does not raise the result. Lead 1000 gives 5,581,312; lead 3000 gives 5,575,680
// + 6,000 = 5,581,680.
size_t ConvertNVX53DataBIN44_RequiredBytes(int32_t lead) {
    return channelBytes(DecodeOp::ConvertNVX53DataBIN44, lead);
}
size_t ConvertNVX53DataFocus_RequiredBytes(int32_t lead) {
    return channelBytes(DecodeOp::ConvertNVX53DataFocus, lead);
}
size_t ConvertNVX59DataBIN11_RequiredBytes(int32_t lead) {
    return channelBytes(DecodeOp::ConvertNVX59DataBIN11, lead);
}
size_t ConvertNVX59DataBIN22_RequiredBytes(int32_t lead) {
    return channelBytes(DecodeOp::ConvertNVX59DataBIN22, lead);
}
size_t ConvertNVX59DataBIN44_RequiredBytes(int32_t lead) {
    return channelBytes(DecodeOp::ConvertNVX59DataBIN44, lead);
}
size_t ConvertNVX59DataFocus_RequiredBytes(int32_t lead) {
    return channelBytes(DecodeOp::ConvertNVX59DataFocus, lead);
}
// Counts the enlarged frame, not the source: height 10 needs 112,640 bytes though only 28,160 are
// read.
size_t ZoomOut2X_RequiredBytes(int32_t height) {
    return zoomBytes(ZoomOp::ZoomOut2X, height);
}
// Here the source is the larger side, so height 10 needs just its own 28,160 bytes.
size_t ZoomIn2X_RequiredBytes(int32_t height) {
    return zoomBytes(ZoomOp::ZoomIn2X, height);
}

}  // extern "C"
